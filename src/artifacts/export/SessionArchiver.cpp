/*
 * Turns the ZIP writer's exceptions into a status and a message, so that callers test a number:
 * the error's own code for ArchiveWriteError, -1 for other standard exceptions.
 */
#include "artifacts/export/SessionArchiver.h"

#include "platform/archive/ZipArchiveWriter.h"

namespace kelvora {

ArchiverResult zipSessionFolder(const std::filesystem::path& source, const std::filesystem::path& destination,
                                std::string_view topLevelName, const ZipArchiveWriter::LateEntry* lateEntry) {
    try {
        ZipArchiveWriter::writeFolder(source, destination, topLevelName, lateEntry);
        return {};
    } catch (const ArchiveWriteError& e) {
        return {e.code(), e.what()};
    } catch (const std::exception& e) {
        return {-1, e.what()};
    }
}

} // namespace kelvora
