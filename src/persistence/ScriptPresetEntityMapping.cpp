/*
 * Ties the columns of the preset table to the members of its entity, in one mapping that the
 * generic store code looks up by entity type.
 */
#include "persistence/ScriptPresetEntityMapping.h"

#include "persistence/SchemaV1.h"

namespace kelvora {

template <>
const ModelMapping<ScriptPresetEntity>& modelMapping<ScriptPresetEntity>() {
    using T = ScriptPresetEntity;
    // Built on the first call and shared by later ones; the language makes that first construction
    // happen once even with several threads, and the returned reference stays valid until program
    // exit. The column names are plain strings, so the compiler does not notice when one differs
    // from the schema; a renamed column has to be changed here by hand.
    static const ModelMapping<T> mapping(SchemaV1::model("ScriptPresetEntity"),
                                         {
                                             field("id", &T::id),
                                             field("name", &T::name),
                                             field("presetDescription", &T::presetDescription),
                                             field("stepsJSON", &T::stepsJSON),
                                             field("isBuiltIn", &T::isBuiltIn),
                                             field("createdAt", &T::createdAt),
                                             field("ownerID", &T::ownerID),
                                             field("sharingScopeRaw", &T::sharingScopeRaw),
                                             field("statusRaw", &T::statusRaw),
                                             field("version", &T::version),
                                             field("isArchived", &T::isArchived),
                                             field("archivedAt", &T::archivedAt),
                                             field("archivedBy", &T::archivedBy),
                                             field("updatedAt", &T::updatedAt),
                                             field("syncStateRaw", &T::syncStateRaw),
                                         });
    return mapping;
}

} // namespace kelvora
