/*
 * Expands a parameter set's bit mask back into a list by testing the enum cases in turn.
 */
#include "domain/script/BrickParam.h"

#include "domain/RawEnumJson.h"

namespace kelvora {

KELVORA_DEFINE_RAW_ENUM_JSON(BrickParam)

std::vector<BrickParam> BrickParamSet::members() const {
    std::vector<BrickParam> out;
    for (BrickParam p : allCases<BrickParam>())
        if (contains(p)) out.push_back(p);
    return out;
}

} // namespace kelvora
