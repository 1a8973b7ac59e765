/*
 * Holds the file steps shared by program documents: asking whether to save changes, writing the
 * built image, reading a file to open, running a format's parse callback with the document reset
 * around it, and checking an item file's head letter. OpenWith clears the document and sets its
 * path before parsing, then clears it again if the parse returns kind 0.
 */
#include "docs/program/core/ProgramDocBase.h"

#include "docs/program/core/DocPaths.h"
#include "docs/program/core/ItemFileHead.h"
#include "ui/core/FileChecks.h"
#include "ui/core/FileMessages.h"
#include "platform/FileIo.h"

namespace zib {

DocAnswer ProgramDocBase::SaveModified(const std::string& shownName)
{
    // An unmodified document answers No without asking, and YesToAll is folded into Yes.
    if (!modified) return DocAnswer::No;
    const DocAnswer answer = Port().AskYesNoCancel(
        DocMessage::Text("Save changes to %s", {shownName}, "zib", DocIcon::Exclamation));
    return answer == DocAnswer::YesToAll ? DocAnswer::Yes : answer;
}

bool ProgramDocBase::SaveTo(const std::string& file)
{
    const auto image = BuildFileImage();
    // BuildFileImage has already shown its message when it returns nothing.
    if (!image) return false;
    // "Cannot open file" as the other documents say it, with the file's name,
    // the system's reason and what became of the work
    FileIoFailure failure;
    // When the write fails, the path, folder and modified flag keep their old values.
    if (writeFileAtomically(file, *image, failure) != FileIoError::None)
        return Failed(DocMessage::Numbered(9, "OnSaveDocument", DocIcon::Stop)
                          .About({failure, FileDeed::SavingDocument}));
    // Written, every name: saved, with a word when the disk did not confirm it
    if (failure.notConfirmedOnDisk)
        Notify(DocMessage::Text("The file was written, but the system could not confirm that it is on the disk.", {},
                                "OnSaveDocument", DocIcon::Exclamation)
                   .About({failure, FileDeed::Writing}));
    else if (!failure.leftOvers.empty()) {
        const LeftOverNotice notice = LeftOverCopiesNotice(failure.leftOvers);
        DocMessage message = DocMessage::Text(notice.text, notice.args, "OnSaveDocument", DocIcon::Exclamation);
        for (const auto& [line, value] : notice.lines)
            message = message.With(line, {value});
        Notify(message.About({failure, FileDeed::Writing}));
    }
    path = file;
    folder = FolderOf(file);
    modified = false;
    return true;
}

bool ProgramDocBase::ReadForOpen(const std::string& filePath, size_t limit, std::vector<uint8_t>& bytes) const
{
    // A non-empty readFrom is read in place of filePath, and the failure message names the file
    // that was read.
    const std::string& read = readFrom.empty() ? filePath : readFrom;
    const FileIoError error = ReadFilePrefix(read, limit, bytes);
    if (error == FileIoError::None) return true;
    return Failed(DocMessage::Numbered(9, "OnOpenDocument", DocIcon::Stop)
                      .About({ReadFailureOf(read, error), FileDeed::Reading}));
}

bool ProgramDocBase::OpenWith(const std::string& filePath, std::span<const uint8_t> image,
                              const std::function<int(std::span<const uint8_t>)>& parse)
{
    DeleteContents();
    path = filePath;
    // An empty image gives message 46 and is never parsed.
    if (image.empty()) Notify(DocMessage::Numbered(46));
    const int fileKind = image.empty() ? 0 : parse(image);
    if (fileKind == 0) {
        // The document is cleared again, so a parse that stopped partway leaves no items behind.
        DeleteContents();
        Port().Refill();
        return false;
    }
    Port().Refill();
    folder = FolderOf(path);
    // The kind the parse returned is recorded along with the file's folder.
    Port().SetLastOpened(fileKind, folder);
    return true;
}

int ProgramDocBase::CheckDaskHead(std::span<const uint8_t> image, std::string_view accepted) const
{
    const auto letter = ReadItemFileHead(image);
    if (!letter) {
        Notify(DocMessage::Numbered(17));
        return 0;
    }
    const int model = int(int8_t(*letter));
    // A zero letter, or one missing from `accepted`, is refused with message 18; for example,
    // `accepted` "FX" with head letter 'I' returns 0.
    if (model == 0 || accepted.find(char(model)) == std::string_view::npos) {
        Notify(DocMessage::Numbered(18));
        return 0;
    }
    return model;
}

} // namespace zib
