/*
 * Registers the MIDI document with the program's subsystems: its document template, the openers of
 * the style and pad track editors, and the dialogs, clipboard and names those editors' lists share
 * with the MIDI document's lists. It also fills the MIDI window hooks and the factory for the
 * three MIDI control bars. It keeps one process-wide track name source, which by default names
 * output ports from the shell's MIDI device list and can be replaced.
 */
#include "mididoc/MidiDocSubsystem.h"

#include "mididoc/CChildSplitterMidFrame.h"
#include "mididoc/CMidiEditFrameWndEx.h"
#include "mididoc/CMidiToolBarA.h"
#include "mididoc/CMidiToolBarB.h"
#include "mididoc/CMidiToolBarC.h"
#include "mididoc/CMidiWindowPlayer.h"
#include "mididoc/CMidiWindowTarget.h"
#include "mididoc/CMidiWxDialogs.h"
#include "mididoc/CTrackEditorLink.h"
#include "mididoc/CZibEventClipboard.h"
#include "mididoc/CZibMidView.h"
#include "mididoc/CZibMidWxDoc.h"
#include "mididoc/MidiDialogRunners.h"
#include "mididoc/core/MidiDocHooks.h"
#include "mididoc/core/MidiDocMenu.h"
#include "ui/CZibDocManager.h"
#include "ui/CZibDocTemplate.h"
#include "ui/ShellServices.h"
#include "ui/ZibSubsystems.h"
#include "ui/core/CTrackNameSource.h"

namespace zib {

namespace {

constexpr int kMidiTemplateId = 117;

// Port names as the MIDI device list names the user's ports, once it is built.
class CAppPortNames : public CTrackNameSource {
public:
    // Falls back to the base naming when the shell is not up, the port lies outside 0..127 or the
    // listed device name is empty.
    std::string OutPortName(int port, int channel) const override
    {
        if (ShellServices::Get() && port >= 0 && port < 128) {
            const std::string& name = Shell().MidiOutDeviceNames()[size_t(port)];
            if (!name.empty()) return name;
        }
        return CTrackNameSource::OutPortName(port, channel);
    }
};

// A function-local static, so it is built on first use; TrackNameSource dereferences it and
// SetTrackNameSource replaces it.
std::unique_ptr<CTrackNameSource>& nameSource()
{
    static std::unique_ptr<CTrackNameSource> source = std::make_unique<CAppPortNames>();
    return source;
}

} // namespace

MidiDocumentHooks& MidiWindowHooks()
{
    static MidiDocumentHooks hooks;
    return hooks;
}

const CTrackNameSource& TrackNameSource()
{
    return *nameSource();
}

void SetTrackNameSource(std::unique_ptr<CTrackNameSource> source)
{
    // A null source is ignored, so TrackNameSource always has an object to dereference.
    if (source) nameSource() = std::move(source);
}

void AddMidiDocTemplate(CZibDocManager& manager)
{
    const ZibDocTemplateInfo* info = FindZibDocTemplate(kMidiTemplateId);
    // With no template info registered under this id, no MIDI template is added.
    if (!info) return;
    // The document manager owns its templates.
    new CZibDocTemplate(&manager, *info, CLASSINFO(CZibMidWxDoc), CLASSINFO(CZibMidView),
                        CLASSINFO(CChildSplitterMidFrame), MidiDocMenuDef());
}

void ConnectMidiDocument(ZibSubsystems& subsystems)
{
    subsystems.AddDocTemplates.push_back(&AddMidiDocTemplate);
    // The track editors of the style and pad windows
    subsystems.OpenStyTrackEditFrame = [](const TrackEditRequest& request) { return CTrackEditorLink::Open(request); };
    // The pad windows share the style windows' opener.
    subsystems.OpenPadTrackEditFrame = subsystems.OpenStyTrackEditFrame;
    // The track editors' lists copy, paste, ask and report as the MIDI
    // document's lists do.
    subsystems.FillTrackEditorHooks = [](MidiDocHooks& hooks) {
        // Static, so the pointers stored in the hooks stay valid after the lambda returns; the one
        // object serves as both dialogs and reports.
        static CMidiWxDialogs dialogs;
        hooks.dialogs = &dialogs;
        hooks.reports = &dialogs;
        hooks.clipboard = &CZibEventClipboard::Instance();
        // Takes whatever Names holds at the moment the track editor's hooks are filled.
        hooks.names = MidiWindowHooks().Names;
    };
    RegisterMidiDialogRunners();
    MidiWindowHooks().ActiveMidiTarget = [] { return ActiveMidiTarget(); };
    MidiWindowHooks().EditTrackProperties = [](CZibMidWxDoc& doc, int row, int column) {
        // A value typed into an open cell of the song's editors goes in first.
        if (doc.CommitEditorCells()) doc.Model().EditMidiTrackProperties(row, column);
    };
    MidiWindowHooks().OpenEventEditor = [](CZibMidWxDoc& doc, const std::vector<int>& rows) {
        // Without a shell frame the event editor is not opened.
        if (ZibMdiParentFrame* frame = ShellFrame()) CMidiEditFrameWndEx::Open(*frame, doc, rows);
    };
    subsystems.CreateMidiControlBar = [](ZibMdiParentFrame& frame, MainBar bar) -> wxWindow* {
        // The bars ask for the active target on each call, so they follow whichever MIDI window is
        // active, not the one active when they were built.
        auto target = []() -> MidiPositionTarget* { return ActiveMidiTarget(); };
        const int language = Shell().Language();
        switch (bar) {
        case MainBar::MidiPosition:
            return new CMidiToolBarA(&frame, target, language);
        case MainBar::MidiSelection:
            return new CMidiToolBarB(&frame, target, language);
        case MainBar::MidiTempo:
            return new CMidiToolBarC(&frame, target, language);
        default:
            // Any other bar is not this subsystem's to create.
            return nullptr;
        }
    };
}

} // namespace zib
