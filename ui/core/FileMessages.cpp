/*
 * Builds the texts the user sees about files: failed reads and writes, notices after a save, and
 * the question or notice an open gives about a stopped save. Each English text goes through UiText
 * for the language, and FormatText puts in one value. Most messages end with NamingFile, which
 * adds the file's "File:" line only where that line is not already on a line of its own.
 * LeftOverCopiesNotice and ReadFailureReason return English keys, which their callers translate.
 */
#include "ui/core/FileMessages.h"

#include "ui/core/FormatText.h"
#include "ui/texts/UiText.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace zib {

namespace {

// Translates the English pattern first, then fills its %s with value, which is itself not
// translated.
std::string formatted(std::string_view english, std::string_view value, int language)
{
    return FormatText(UiText(english, language), {value});
}

} // namespace

// Compares the deed and the failure's error, errno, file and kept backup; other fields, such as
// savesFolder or leftOvers, take no part.
bool operator==(const FailedFile& a, const FailedFile& b)
{
    return a.deed == b.deed && a.failure.error == b.failure.error &&
           a.failure.systemError == b.failure.systemError && a.failure.file == b.failure.file &&
           a.failure.keptBackup == b.failure.keptBackup;
}

std::string NamingFile(std::string_view text, const std::filesystem::path& file, int language)
{
    const std::string line = formatted("File: %s", file.string(), language);
    for (size_t at = text.find(line); at != std::string_view::npos; at = text.find(line, at + 1)) {
        const size_t end = at + line.size();
        if (at > 0 && text[at - 1] == '\n' && (end == text.size() || text[end] == '\n')) return std::string(text);
    }
    return std::string(text) + "\n\n" + line;
}

std::string WithFailedFile(std::string_view text, const FailedFile& failed, int language)
{
    const FileIoFailure& failure = failed.failure;
    // The lines come in this order: the file, the saves folder, the reason, what became of the
    // document, then where the old bytes lie.
    std::string out = NamingFile(text, failure.file, language);
    // A save that needed the saves folder names it: the reason is that folder's
    if (!failure.savesFolder.empty())
        out += "\n" + formatted("The folder where Zib keeps the copies of a save, %s, cannot be used.",
                                failure.savesFolder.string(), language);
    const std::string_view reason =
        failed.deed == FileDeed::Reading ? ReadFailureReason(failure) : fileFailureReason(failure);
    // The reason is an English key, translated before it fills the "Reason:" line; with no reason
    // there is no line.
    if (!reason.empty()) out += "\n" + formatted("Reason: %s", UiText(reason, language), language);
    if (failed.deed == FileDeed::SavingDocument) {
        out += "\n" + UiText("The document was not saved: it keeps its changes.", language);
        // When the saves folder was the trouble, Save As to another folder is offered as the way
        // out.
        if (!failure.savesFolder.empty())
            out += "\n" + UiText("To save the document, use Save As and choose a folder you may write to.", language);
    }
    // Names where the old contents were kept when they could not be put back, and tells the user
    // when that copy goes.
    if (!failure.keptBackup.empty())
        out += "\n" +
               formatted("The file's previous contents could not be put back: they are kept in %s",
                         failure.keptBackup.string(), language) +
               "\n" + UiText("The next save of the file that completes removes that copy.", language);
    return out;
}

std::string SettingsFileNotWrittenText(std::string_view headline, const FileIoFailure& failure,
                                       std::string_view outcome, int language)
{
    // Uses the Writing deed, so the reason is the plain system one and no document lines are
    // added.
    return WithFailedFile(UiText(headline, language), {failure, FileDeed::Writing}, language) + "\n" +
           UiText(outcome, language);
}

std::string SaveNoticeText(const FileIoFailure& failure, int language)
{
    // An unconfirmed flush comes first: the copies left over are then not reported.
    if (failure.notConfirmedOnDisk)
        return WithFailedFile(
            UiText("The file was written, but the system could not confirm that it is on the disk.", language),
            {failure, FileDeed::Writing}, language);
    // With no copies left over and a confirmed flush, the result is an empty string, meaning there
    // is nothing to show.
    if (failure.leftOvers.empty()) return {};
    const LeftOverNotice notice = LeftOverCopiesNotice(failure.leftOvers);
    // A notice naming one copy carries its path as the single argument; otherwise the text has no
    // %s and the paths come in the lines.
    std::string text = notice.args.empty() ? UiText(notice.text, language)
                                           : formatted(notice.text, notice.args[0], language);
    for (const auto& [line, value] : notice.lines)
        text += "\n" + formatted(line, value, language);
    return NamingFile(text, failure.file, language);
}

// Chooses between one sentence and a headline with a line for each copy. A single copy that could
// not be removed gets the sentence with its path. Two such copies, or any copy left for another
// reason, get the headline, picked by whether every copy is CouldNotRemove, then one line each in
// the given order.
LeftOverNotice LeftOverCopiesNotice(const std::vector<LeftOverCopy>& copies)
{
    LeftOverNotice notice;
    if (copies.empty()) return notice;
    const bool onlyNotRemoved = std::all_of(copies.begin(), copies.end(), [](const LeftOverCopy& copy) {
        return copy.why == LeftOverReason::CouldNotRemove;
    });
    if (copies.size() == 1 && onlyNotRemoved) {
        notice.text = copies[0].earlierSave
                          ? "The file was saved, but a copy that an earlier save of the file left could not be "
                            "removed: %s"
                          : "The file was saved, but a copy that the save made could not be removed: %s";
        notice.args = {copies[0].file.string()};
        return notice;
    }
    // What stays, each with why: a copy that could not go, the save's own
    // new version kept beside the others, what an earlier save left that
    // could not be read or looked through
    notice.text = onlyNotRemoved
                      ? "The file was saved, but these copies could not be removed:"
                      : "The file was saved, but not everything that saves of the file left could be "
                        "removed. These stay until the next save of the file that completes:";
    for (const LeftOverCopy& copy : copies) {
        std::string line;
        switch (copy.why) {
        case LeftOverReason::CouldNotRemove:
            line = copy.earlierSave ? "Left by an earlier save of the file: %s" : "Made by this save: %s";
            break;
        case LeftOverReason::KeptWithOthers:
            line = "Kept by this save, the same as the file, while the others stay: %s";
            break;
        case LeftOverReason::NotLookedAt:
            line = "Left by an earlier save of the file, which Zib could not look at: %s";
            break;
        case LeftOverReason::NotSettled:
            line = "Left by an earlier save of the file whose record could not be read: %s";
            break;
        case LeftOverReason::RecordStays:
            line = "A record of an earlier save that could not be read: %s";
            break;
        case LeftOverReason::RecordNotRemoved:
            line = "A record whose copies are gone, which could not be removed: %s";
            break;
        case LeftOverReason::FolderNotLookedIn:
            line = "A folder that could not be looked through for what earlier saves left: %s";
            break;
        }
        // Each line keeps its English pattern and its path apart, so the caller translates the
        // pattern and then puts the path in.
        notice.lines.emplace_back(line, copy.file.string());
    }
    return notice;
}

// ENOENT reads as "The file does not exist" only when the file's folder exists or the path names
// no folder; a missing folder falls back to the general reason. The error_code keeps is_directory
// from throwing, and a failed check counts as no folder.
std::string_view ReadFailureReason(const FileIoFailure& failure)
{
    if (failure.systemError == ENOENT) {
        std::error_code ec;
        const std::filesystem::path folder = failure.file.parent_path();
        if (folder.empty() || std::filesystem::is_directory(folder, ec)) return "The file does not exist";
    }
    return fileFailureReason(failure);
}

namespace {

// "Reason: <the system's reason>" for the errno of a call that failed
std::string ReasonLine(int systemError, int language)
{
    FileIoFailure failure;
    failure.systemError = systemError;
    const std::string_view reason = fileFailureReason(failure);
    // A systemError with no reason gives an empty string, which callers use to skip the line.
    return reason.empty() ? std::string() : formatted("Reason: %s", UiText(reason, language), language);
}

} // namespace

// Builds the question in parts, in order: the kept versions, the headline for the judgement with
// those versions put in, and the answers in button order. Then come what the choice changes, what
// could not be read, and any doubt about an earlier file, ending with the file's line.
std::string StoppedSaveQuestion(const StoppedSave& save, int language)
{
    // Lists only the versions whose paths are known.
    std::string kept;
    if (!save.before.empty()) kept += "\n" + formatted("From before the save: %s", save.before.string(), language);
    if (!save.saving.empty()) kept += "\n" + formatted("Being saved: %s", save.saving.string(), language);
    // What each button opens, by its label
    std::string answers;
    // Each answer sentence gets its button's translated label, so the text and the buttons match.
    const auto answer = [&](StoppedSaveAnswer each, std::string_view english) {
        answers += "\n" + formatted(english, StoppedSaveAnswerLabel(each, language), language);
    };
    // The two open answers appear only where their version's path is known; keeping the file and
    // deciding later are always offered.
    if (!save.before.empty())
        answer(StoppedSaveAnswer::OpenBefore, "%s opens the version from before the save as a changed document.");
    if (!save.saving.empty())
        answer(StoppedSaveAnswer::OpenSaving, "%s opens the version being saved as a changed document.");
    answer(StoppedSaveAnswer::KeepAsItIs, "%s opens the file as it is and removes the versions kept.");
    // Where something could not be told, the saves of the file keep every version
    if (save.notTold)
        answer(StoppedSaveAnswer::DecideLater,
               "%s opens the file as it is and keeps every version, also when "
               "the file is saved.");
    else
        answer(StoppedSaveAnswer::DecideLater,
               "%s opens the file as it is and keeps every version until the next "
               "save of the file that completes, which removes them.");
    // What the comparison found: neither version, one of them (asked only
    // where something else could not be told), or nothing sure
    std::string_view headline;
    // The headline's %s receives the kept lines, so they come before the question of which version
    // to open.
    switch (save.judgement) {
    case StoppedSaveJudgement::NotWhole:
        headline = "A save of this file was stopped before it ended, and the file now holds neither "
                   "the version from before that save nor the one being saved: it may be incomplete. "
                   "The versions it kept are whole:%s\n\nWhich version do you want to open?";
        break;
    case StoppedSaveJudgement::Whole:
        headline = "A save of this file was stopped before it ended. The file holds the same bytes as a "
                   "version it kept, but Zib could not read everything it needs to tell whether the file "
                   "is whole. The versions it kept are whole:%s\n\nWhich version do you want to open?";
        break;
    case StoppedSaveJudgement::CannotTell:
        headline = "A save of this file was stopped before it ended, and Zib could not tell whether the file "
                   "holds the version from before that save or the one being saved: it may be incomplete. "
                   "The versions it kept are whole:%s\n\nWhich version do you want to open?";
        break;
    }
    std::string question = formatted(headline, kept, language) + "\n" + answers + "\n\n" +
                           UiText("The file changes only when the document is saved.", language);
    // notTold holds the errno of the failed read; a nonzero value adds what could not be read, its
    // reason, and the warning that more versions may be kept.
    if (save.notTold) {
        question += "\n\n" + formatted("Zib could not read everything it needs to tell: %s",
                                       save.notToldAbout.string(), language);
        if (const std::string reason = ReasonLine(save.notTold, language); !reason.empty())
            question += "\n" + reason;
        question +=
            "\n" +
            UiText("More versions may be kept than these: none is removed unless you choose so.", language);
    }
    // Where the file may not be the one the versions were kept for, a note says why the two cannot
    // be told apart.
    switch (save.mayBeEarlierFile) {
    case EarlierFileDoubt::None:
        break;
    case EarlierFileDoubt::FileSystemCannotTell:
        question += "\n\n" + UiText("These versions may belong to an earlier file, now gone: the file system "
                                    "cannot tell the two files apart.",
                                    language);
        break;
    case EarlierFileDoubt::IdentityNotKept:
        question += "\n\n" + UiText("These versions may belong to an earlier file, now gone: Zib has nothing "
                                    "that tells the two files apart.",
                                    language);
        break;
    }
    return NamingFile(question, save.file, language);
}

// Builds the notice for an open that could not check for stopped saves: what could not be read and
// why, the folders where such versions lie (listed as untranslated paths), and that every version
// is kept.
std::string StoppedSaveNotToldText(const std::filesystem::path& file, const StoppedSaveSearch& search,
                                   int language)
{
    std::string text = UiText("Zib could not check whether a save of this file was stopped before it ended. "
                              "The file opens as it is; it may be incomplete.",
                              language);
    text += "\n" + formatted("Zib could not read everything it needs to tell: %s",
                             search.notToldAbout.string(), language);
    if (const std::string reason = ReasonLine(search.notTold, language); !reason.empty())
        text += "\n" + reason;
    if (!search.folders.empty()) {
        text += "\n\n" + UiText("The versions such a save keeps lie beside the file or in the first of these "
                                "folders, with its records:",
                                language);
        for (const std::filesystem::path& folder : search.folders)
            text += "\n" + folder.string();
    }
    text += "\n\n" + UiText("Every version is kept, also when the document is saved: open the file again to "
                            "check.",
                            language);
    return NamingFile(text, file, language);
}

// Gives the label that both the answer's button and the answer sentences in StoppedSaveQuestion
// use.
std::string StoppedSaveAnswerLabel(StoppedSaveAnswer answer, int language)
{
    switch (answer) {
    case StoppedSaveAnswer::OpenBefore: return UiText("Version Before the Save", language);
    case StoppedSaveAnswer::OpenSaving: return UiText("Version Being Saved", language);
    case StoppedSaveAnswer::KeepAsItIs: return UiText("Keep the File as It Is", language);
    case StoppedSaveAnswer::DecideLater: return UiText("Decide Later", language);
    }
    // Reached only for a value outside the four answers, giving an empty label.
    return {};
}

} // namespace zib
