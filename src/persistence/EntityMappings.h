#pragma once

// The mappings of the stored entities onto their SchemaV1 tables. Include only from .cpp files.
// ScriptPresetEntity is mapped by its owner next to its struct, with field() and ModelMapping.
#include "domain/AuthoringNotesAppSettingsEntity.h"
#include "domain/AuthoringNotesTombstoneEntity.h"
#include "domain/AuthoringNotesTopicEntity.h"
#include "domain/ChangeRecord.h"
#include "domain/Item.h"
#include "domain/LogLine.h"
#include "domain/MobileApplicationBuild.h"
#include "domain/QueuedEvent.h"
#include "domain/ScreenshotAnalysis.h"
#include "domain/SessionTag.h"
#include "domain/SessionUploadState.h"
#include "domain/TeamOutboxMutation.h"
#include "domain/TestCase.h"
#include "domain/TestFileInfo.h"
#include "domain/TestPlanEntity.h"
#include "domain/TestSession.h"
#include "domain/TestSessionArtifact.h"
#include "domain/TestSuiteEntity.h"
#include "domain/TestedApplication.h"
#include "domain/UploadQueueItem.h"
#include "persistence/ModelMapping.h"

namespace kelvora {

// The one mapping of an entity type, e.g. modelMapping<TestCase>().upsert(db, testCase).
template <class T>
const ModelMapping<T>& modelMapping();

#define KELVORA_MODEL_MAPPING(T) \
    template <>                  \
    const ModelMapping<T>& modelMapping<T>();
KELVORA_MODEL_MAPPING(Item)
KELVORA_MODEL_MAPPING(MobileApplicationBuild)
KELVORA_MODEL_MAPPING(TestedApplication)
KELVORA_MODEL_MAPPING(TestCase)
KELVORA_MODEL_MAPPING(TestSession)
KELVORA_MODEL_MAPPING(ScreenshotAnalysis)
KELVORA_MODEL_MAPPING(LogLine)
KELVORA_MODEL_MAPPING(TestFileInfo)
KELVORA_MODEL_MAPPING(ChangeRecord)
KELVORA_MODEL_MAPPING(TestSuiteEntity)
KELVORA_MODEL_MAPPING(TestPlanEntity)
KELVORA_MODEL_MAPPING(QueuedEvent)
KELVORA_MODEL_MAPPING(TestSessionArtifact)
KELVORA_MODEL_MAPPING(UploadQueueItem)
KELVORA_MODEL_MAPPING(SessionUploadState)
KELVORA_MODEL_MAPPING(SessionTag)
KELVORA_MODEL_MAPPING(AuthoringNotesTopicEntity)
KELVORA_MODEL_MAPPING(AuthoringNotesAppSettingsEntity)
KELVORA_MODEL_MAPPING(AuthoringNotesTombstoneEntity)
KELVORA_MODEL_MAPPING(TeamOutboxMutation)
#undef KELVORA_MODEL_MAPPING

} // namespace kelvora
