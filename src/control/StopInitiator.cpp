/*
 * Turns the cause of a stop into a RunText, pairing an English sentence as key with
 * RunText::logStrings.
 */
#include "control/StopInitiator.h"

#include <string>

#include "logs/RunText.h"

namespace kelvora {

RunText stoppedStepMessage(StopInitiator initiator) {
    std::string key;
    // Without a default label, a value that has no case leaves the key empty.
    switch (initiator) {
    case StopInitiator::operator_: key = "Stopped by the operator"; break;
    case StopInitiator::connector: key = "Run stopped from the connector"; break;
    case StopInitiator::skip: key = "Skipped by the operator"; break;
    case StopInitiator::signOut: key = "Run stopped — the account was signing out"; break;
    }
    return RunText(std::move(key), std::string(RunText::logStrings));
}

} // namespace kelvora
