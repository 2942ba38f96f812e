/*
 * Keeps one current key per thread; a scope swaps its own in and restores the former at its end,
 * so scopes must end in reverse order.
 */
#include "team/IdempotencyKey.h"

#include <utility>

namespace kelvora {

namespace {
thread_local std::optional<std::string> currentKey;
} // namespace

IdempotencyKeyScope::IdempotencyKeyScope(std::string key) : previous_(std::exchange(currentKey, std::move(key))) {}

IdempotencyKeyScope::~IdempotencyKeyScope() { currentKey = std::move(previous_); }

std::optional<std::string> IdempotencyKeyScope::current() { return currentKey; }

} // namespace kelvora
