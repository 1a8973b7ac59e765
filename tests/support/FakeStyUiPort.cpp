/*
 * Out-of-line members of the test UI port. Questions and dialogs record what they were shown, then
 * take the front of their scripted queue; an exhausted queue gives Cancel or an empty result.
 * Clipboard reads and writes and the text viewer follow the fake's boolean switches. BeginWait
 * also tracks the deepest nesting of waits.
 */
#include "tests/support/FakeStyUiPort.h"

#include <algorithm>

namespace zib::test {

namespace {

// Moves the front value out and pops it. An empty queue yields `otherwise`, so a test that scripts
// too few answers gets Cancel or nothing instead of undefined behaviour.
template <typename T>
T takeFront(std::deque<T>& queue, T otherwise)
{
    if (queue.empty()) return otherwise;
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}

} // namespace

std::vector<std::string> FakeStyUiPort::texts() const
{
    std::vector<std::string> out;
    for (const StyNotice& n : messages)
        out.push_back(n.English());
    return out;
}

bool FakeStyUiPort::saw(StyViewNotice notice) const
{
    // True if any recorded notice of this kind was seen, whatever its row.
    return std::any_of(viewNotices.begin(), viewNotices.end(), [notice](const auto& n) { return n.first == notice; });
}

void FakeStyUiPort::select(std::vector<int> rows)
{
    selected = std::move(rows);
    // The first selected row takes focus. An empty selection gives -1, the same as the field's
    // starting value.
    focused = selected.empty() ? -1 : selected.front();
}

StyAnswer FakeStyUiPort::Ask(StyQuestion, const StyNotice& notice)
{
    questions.push_back(notice);
    return takeFront(answers, StyAnswer::Cancel);
}

StyAnswer FakeStyUiPort::ConfirmOverwrite(const std::filesystem::path& file)
{
    overwriteQuestions.push_back(file);
    return takeFront(overwriteAnswers, StyAnswer::Cancel);
}

bool FakeStyUiPort::MayWriteFile(const std::filesystem::path& file)
{
    // Paths are compared with path's ==, which is lexical, so a held file written another way
    // (such as with "./" in it) is not refused. Refusals are recorded for the test to check.
    if (std::find(held.begin(), held.end(), file) == held.end()) return true;
    refused.push_back(file);
    return false;
}

std::optional<std::filesystem::path> FakeStyUiPort::ChooseSaveFile(const StyFileChoice& choice)
{
    fileDialogs.push_back(choice);
    return takeFront(saveFiles, std::optional<std::filesystem::path>());
}

std::vector<std::filesystem::path> FakeStyUiPort::ChooseOpenFiles(const StyFileChoice& choice)
{
    fileDialogs.push_back(choice);
    return takeFront(openFiles, std::vector<std::filesystem::path>());
}

std::optional<std::filesystem::path> FakeStyUiPort::ChooseFolder(const std::string& title,
                                                                 const std::filesystem::path&)
{
    folderDialogs.push_back(title);
    return takeFront(folders, std::optional<std::filesystem::path>());
}

std::optional<CleanEventsChoice> FakeStyUiPort::ChooseCleanEvents()
{
    return takeFront(cleanChoices, std::optional<CleanEventsChoice>());
}

void FakeStyUiPort::SetSelection(std::span<const int> rows, int focusedRow)
{
    selected.assign(rows.begin(), rows.end());
    focused = focusedRow;
}

StyClipboardContent FakeStyUiPort::ReadClipboard()
{
    StyClipboardContent content;
    content.attached = clipboardAttaches;
    // A detached clipboard reads as empty even while a block is held. The bytes are copied only
    // when the block is present.
    content.present = clipboardAttaches && clipboard.has_value();
    if (content.present) content.bytes = clipboard;
    return content;
}

bool FakeStyUiPort::WriteClipboard(const std::vector<uint8_t>& block)
{
    // Every write is recorded, refused or not. A refused write leaves the earlier block in place.
    clipboardWrites.push_back(block);
    if (!clipboardAccepts) return false;
    clipboard = block;
    return true;
}

bool FakeStyUiPort::ShowTextViewer(const std::filesystem::path& file)
{
    viewerFiles.push_back(file);
    return viewerOpens;
}

void FakeStyUiPort::BeginWait()
{
    ++waitDepth;
    // EndWait only decrements waitDepth, so maxWaitDepth keeps the deepest nesting reached. A test
    // can tell nested waits (2) from sequential ones (1).
    maxWaitDepth = std::max(maxWaitDepth, waitDepth);
}

} // namespace zib::test
