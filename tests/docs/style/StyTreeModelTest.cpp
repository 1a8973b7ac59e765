// The style tree without a window: node codes, the trees of both series,
// levels, images after a track edit and the Wq text pane's headers.
#include "docs/style/core/StyTreeMidiFiles.h"
#include "docs/style/core/StyTreeModel.h"
#include "styles/CWqStyleData.h"
#include "tests/support/FakeQeStyleEditor.h"
#include "tests/support/SmfBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/support/WqImageBuilder.h"

#include <gtest/gtest.h>

namespace zib {
namespace {

using test::FakeQeStyleEditor;
using test::SmfBuilder;
using test::TempDir;
using test::WqEv;
using test::WqImageBuilder;

struct Sel {
    int e, cv, t;
};

// Node codes are decimal digits: the element's index plus one in the thousands, the CV's index
// plus one in the hundreds and the track's index plus one in the tens. Every code the loops make
// decodes back to the same indices, and Of rebuilds it from the decoded selection.
TEST(StyNodeCode, EncodesAndDecodesEveryNodeOfBothTrees)
{
    for (int e = 0; e < 12; ++e) {
        EXPECT_EQ(StyNodeCode::Element(e), (e + 1) * 1000);
        QeTreeSelection s = StyNodeCode::Decode(StyNodeCode::Element(e));
        EXPECT_TRUE(s.IsElement());
        EXPECT_EQ(s.element, e);
        for (int c = 0; c < 6; ++c) {
            s = StyNodeCode::Decode(StyNodeCode::Cv(e, c));
            EXPECT_TRUE(s.IsCv());
            EXPECT_EQ(s.element, e);
            EXPECT_EQ(s.cv, c);
            for (int t = 0; t < 8; ++t) {
                const int code = StyNodeCode::Track(e, c, t);
                s = StyNodeCode::Decode(code);
                ASSERT_TRUE(s.IsTrack()) << code;
                EXPECT_EQ(s.element, e);
                EXPECT_EQ(s.cv, c);
                EXPECT_EQ(s.track, t);
                EXPECT_EQ(StyNodeCode::Of(s), code);
            }
        }
    }
    // Track(0,0,0) is 1000 + 100 + 10 = 1110; Track(11,5,7) is 12000 + 600 + 80 = 12680, the last
    // node the loops above reach.
    EXPECT_EQ(StyNodeCode::Track(0, 0, 0), 1110);
    EXPECT_EQ(StyNodeCode::Track(11, 5, 7), 12680);
}

TEST(StyNodeCode, RootAndMalformedCodesSelectNothing)
{
    // Each code decodes to 255 in all three fields: 999 sits below element 1, 13000 past element
    // 12, 1005 and 1001 have a units digit, 1050 has a track without a CV digit, 1700 names a
    // seventh CV, and 1190 a ninth track.
    for (int code : {StyNodeCode::kRoot, 0, -5, 999, 13000, 1005, 1050, 1001, 1700, 1190, 1195, 1100 + 95, 99999}) {
        const QeTreeSelection s = StyNodeCode::Decode(code);
        EXPECT_EQ(s.element, 255) << code;
        EXPECT_EQ(s.cv, 255) << code;
        EXPECT_EQ(s.track, 255) << code;
    }
    // With no element, Of gives 0; a track index is dropped when the CV is 255, leaving element
    // 3's code, 4000.
    EXPECT_EQ(StyNodeCode::Of(QeTreeSelection{}), 0);
    EXPECT_EQ(StyNodeCode::Of(QeTreeSelection{3, 255, 4}), 4000) << "a track without its CV is the element";
}

// Texts and images of the nodes, in insertion order.
std::vector<std::string> describe(const StyTreeModel& tree)
{
    std::vector<std::string> out;
    for (const StyTreeNode& n : tree.Nodes())
        out.push_back(std::to_string(n.code) + " " + n.text + " " + std::to_string(n.image) + (n.expanded ? "+" : ""));
    return out;
}

// FillQe adds the elements and CVs of the model, and track nodes only under the CV the fake marks
// as holding data: 1 + 10 + 24 + 12 + 8 = 55 nodes here. The status arrays pick the images: CV2,
// with status 1, gets the CV image and no children, and ACC5, with status 0, still gets a node,
// with image 6.
TEST(StyTreeModel, QeTreeShowsElementsCvsAndTracksOfCvsWithData)
{
    FakeQeStyleEditor editor;
    editor.cvWithData(0, 0);
    editor.patternStatus[0][0][3] = 1; // ACC1 flagged empty
    editor.patternStatus[0][0][7] = 0; // ACC5 absent
    editor.cvStatus[0][1] = 1;         // present, all patterns empty
    editor.elementStatus[5] = 1;
    const StyTreeModel tree = StyTreeModel::FillQe(editor, "Style Tree: Pop");
    const auto nodes = describe(tree);
    ASSERT_EQ(tree.Nodes().size(), 1u + 10u + 4 * 6 + 6 * 2 + 8);
    EXPECT_EQ(nodes[0], "1 Style Tree: Pop 0+");
    EXPECT_EQ(nodes[1], "1000 Variation1 1+");
    EXPECT_EQ(nodes[2], "1100 CV1 2+");
    EXPECT_EQ(nodes[3], "1110 DRUM 3");
    EXPECT_EQ(nodes[6], "1140 ACC1 3") << "a pattern flagged empty is present";
    EXPECT_EQ(nodes[10], "1180 ACC5 6");
    EXPECT_EQ(nodes[11], "1200 CV2 2") << "present but empty: the CV image, no tracks";
    EXPECT_EQ(nodes[12], "1300 CV3 5");
    EXPECT_EQ(tree.Nodes()[12].parent, 1);
    const int intro2 = tree.Find(StyNodeCode::Element(5));
    EXPECT_EQ(nodes[size_t(intro2)], "6000 Intro2 1+");
    EXPECT_EQ(nodes[size_t(tree.Find(StyNodeCode::Element(6)))], "7000 Fill1 4+");
    // Element 10 has no node in a version 0 editor; with version 1, FillQe also adds Fill3 and
    // Intro3, the latter with only two CVs.
    EXPECT_EQ(tree.Find(StyNodeCode::Element(10)), -1) << "a Qe4k style has ten elements";

    editor.version = 1;
    const StyTreeModel qe9z = StyTreeModel::FillQe(editor, "t");
    EXPECT_EQ(describe(qe9z)[size_t(qe9z.Find(StyNodeCode::Element(10)))], "11000 Fill3 4+");
    EXPECT_EQ(describe(qe9z)[size_t(qe9z.Find(StyNodeCode::Element(11)))], "12000 Intro3 4+");
    EXPECT_EQ(qe9z.Find(StyNodeCode::Cv(11, 2)), -1) << "Intro3 has two CVs";
}

// FillWq leaves out every element, CV and track without data. Element 6 shows only CV2 and, of its
// tracks, ACC3 at index 5, code 7000 + 200 + 60 = 7260. Here element 6 is named End1, where the Qe
// tree names it Fill1.
TEST(StyTreeModel, WqTreeShowsOnlyWhatHoldsData)
{
    const std::vector<uint8_t> image = WqImageBuilder('9')
                                           .cv(0, 0, 0, 1)
                                           .slot(0, 0, 0, {WqEv::note(0, 36, 100, 96), WqEv::end(0)})
                                           .slot(0, 0, 2, {WqEv::note(0, 40, 100, 96), WqEv::end(0)})
                                           .cv(6, 1, 0, 1)
                                           .slot(6, 1, 5, {WqEv::note(0, 60, 100, 96), WqEv::end(0)})
                                           .build();
    const CWqStyleData style(image.data(), image.size(), '9');
    const auto nodes = describe(StyTreeModel::FillWq(style, "Style Tree: W"));
    EXPECT_EQ(nodes, (std::vector<std::string>{"1 Style Tree: W 0+", "1000 Variation1 1+", "1100 CV1 2+",
                                               "1110 DRUM 3", "1130 BASS 3", "7000 End1 1+", "7200 CV2 2+",
                                               "7260 ACC3 3"}));
}

// A node is expanded when the level is above its depth: the root opens at level 1, an element at 2
// and a CV at 3, and a track stays closed at 3. StyLevelAfterPress takes the pressed level when
// its flag is false; when the flag is true it steps one level up, wrapping from 0 round to 3.
TEST(StyTreeModel, LevelsExpandAndTheLevelButtonsCycle)
{
    const struct {
        int code, level;
        bool expanded;
    } cases[] = {
        {StyNodeCode::kRoot, 0, false}, {StyNodeCode::kRoot, 1, true},   {1000, 1, false}, {1000, 2, true},
        {1100, 2, false},               {1100, 3, true},                 {1110, 3, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StyNodeExpandedAtLevel(c.code, c.level), c.expanded) << c.code << " " << c.level;
    // Pressing "CV Level" twice shows the element level the second time.
    int level = StyLevelAfterPress(2, false);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(StyLevelAfterPress(level, true), 1);
    EXPECT_EQ(StyLevelAfterPress(0, true), 3) << "from the root level round to the track level";
    EXPECT_EQ(StyLevelAfterPress(3, false), 3);
}

// The image follows the node's kind and whether the edit left data; a selection with no element,
// {255,1,2}, gives -1, and the CV case is checked only as empty, giving kImgEmptyCv.
TEST(StyTreeModel, ImageOfTheSelectedNodeAfterATrackEdit)
{
    const struct {
        QeTreeSelection s;
        bool nonEmpty;
        int image;
    } cases[] = {
        {{0, 1, 2}, true, kImgTrack},    {{0, 1, 2}, false, kImgEmptyTrack}, {{3, 255, 255}, true, kImgElement},
        {{3, 255, 255}, false, kImgEmptyElement}, {{3, 0, 255}, false, kImgEmptyCv}, {{255, 1, 2}, true, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StyNodeImageAfterEdit(c.s, c.nonEmpty), c.image);
}

// Track texts abbreviate the element and CV before the track name: Qe element 11, CV index 1,
// track 7 reads I3CV2 ACC5, and Wq element 6 reads E1. WqDumpHeader gives the report title for an
// empty selection and EMPTY for a CV without data.
TEST(StyTreeModel, NodeTextsAndWqDumpHeaders)
{
    EXPECT_EQ(QeTrackNodeText(0, 0, 0), "V1CV1 DRUM");
    EXPECT_EQ(QeTrackNodeText(11, 1, 7), "I3CV2 ACC5");
    EXPECT_EQ(WqTrackNodeText(6, 1, 5), "E1CV2 ACC3");

    const std::vector<uint8_t> image = WqImageBuilder('9')
                                           .cv(0, 0, 0, 1)
                                           .slot(0, 0, 0, {WqEv::note(0, 36, 100, 96), WqEv::end(0)})
                                           .build();
    const CWqStyleData style(image.data(), image.size(), '9');
    EXPECT_EQ(WqDumpHeader(style, {}), "Wqstyle Dump Report");
    EXPECT_EQ(WqDumpHeader(style, {0, 0, 2}), "=== Variation1, CV1, BASS ===");
    EXPECT_EQ(WqDumpHeader(style, {0, 255, 255}), "=== Variation1, CV1, DRUM ===") << "an element counts as its CV1";
    EXPECT_EQ(WqDumpHeader(style, {0, 1, 255}), "EMPTY: Variation1, CV2");
}

// The target's folder does not exist, so the call returns 0, sends one notice naming the file and
// the system's reason, and leaves nothing in the temporary folder.
TEST(StyTreeModel, ACvFileThatCannotBeWrittenIsNamedWithTheSystemsReason)
{
    FakeQeStyleEditor editor;
    SmfBuilder song;
    song.AddTrack().NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60);
    editor.images[{0, 0}] = song.Build();
    TempDir dir;
    const std::filesystem::path file = dir / "no folder" / "cv.mid";
    std::vector<StyNotice> notices;
    EXPECT_EQ(CreateMidiFromQeCvOrTrack(editor, 0, 0, 255, file, false,
                                        [&](const StyNotice& notice) { notices.push_back(notice); }),
              0);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].caption, "CreateMidiFromQeCvOrTr");
    const std::string shown = notices[0].English();
    EXPECT_NE(shown.find("File: " + file.string()), std::string::npos) << shown;
    EXPECT_NE(shown.find("The folder does not exist"), std::string::npos) << shown;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    // The same export into a folder that is there writes the file.
    EXPECT_EQ(CreateMidiFromQeCvOrTrack(editor, 0, 0, 255, dir / "cv.mid", false, {}), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "cv.mid"));
}

} // namespace
} // namespace zib
