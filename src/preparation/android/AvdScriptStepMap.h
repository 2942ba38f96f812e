#pragma once

#include <array>
#include <map>
#include <set>
#include <vector>

#include "domain/script/BrickType.h"

namespace kelvora {

// How the emulator preparation's own steps meet the session's script: the script position of
// each brick type the pipeline performs, and the running number of the steps the script
// does not hold.
struct AvdScriptStepMap {
    // Brick type -> 1-based position of its FIRST step in the script. A cleanLaunch step also
    // stands for its five member types where they are not yet mapped.
    std::map<BrickType, int> scriptStepIndex;
    // The member types when the script holds a cleanLaunch step, else empty.
    std::set<BrickType> cleanLaunchMembers;
    // The number last given to a pipeline step that the script does not hold.
    int stepCounter = 0;
    // 0-based indexes of the script steps the pipeline performs itself.
    std::set<int> pipelineOwnedSteps;

    // stopEmulator, wipeEmulator, launchEmulator, installApp, launchApp.
    static const std::array<BrickType, 5>& cleanLaunchMemberTypes();

    // The index and the member set of a script whose steps have these types, in order.
    static AvdScriptStepMap fromBrickTypes(const std::vector<BrickType>& steps);
};

} // namespace kelvora
