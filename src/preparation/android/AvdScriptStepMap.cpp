#include "preparation/android/AvdScriptStepMap.h"

namespace kelvora {

const std::array<BrickType, 5>& AvdScriptStepMap::cleanLaunchMemberTypes() {
    static constexpr std::array<BrickType, 5> members{BrickType::stopEmulator, BrickType::wipeEmulator,
                                                      BrickType::launchEmulator, BrickType::installApp,
                                                      BrickType::launchApp};
    return members;
}

AvdScriptStepMap AvdScriptStepMap::fromBrickTypes(const std::vector<BrickType>& steps) {
    AvdScriptStepMap map;
    int position = 0;
    for (const auto type : steps) {
        ++position;
        map.scriptStepIndex.try_emplace(type, position);
        if (type == BrickType::cleanLaunch)
            for (const auto member : cleanLaunchMemberTypes()) map.scriptStepIndex.try_emplace(member, position);
    }
    if (map.scriptStepIndex.contains(BrickType::cleanLaunch))
        map.cleanLaunchMembers.insert(cleanLaunchMemberTypes().begin(), cleanLaunchMemberTypes().end());
    return map;
}

} // namespace kelvora
