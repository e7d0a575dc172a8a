#include "platform/graphics/DeviceContext.h"

#include "platform/graphics/StockObjects.h"
#include "tests/platform/graphics/PixelPicture.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pb {
namespace {

using test::InkBounds;
using test::Picture;
using test::RED;

using Art = std::vector<std::string>;

TEST(DeviceContextShapes, RectangleOutlinesWithPenAndFillsInsideWithBrush) {
    Surface surface(7, 5);
    DeviceContext dc(surface);
    dc.SelectBrush(Brush::Solid(RED));
    dc.Rectangle(1, 1, 6, 4);
    EXPECT_EQ(Picture(surface), (Art{
                                    ".......",
                                    ".XXXXX.",
                                    ".XrrrX.",
                                    ".XXXXX.",
                                    ".......",
                                }));
}

TEST(DeviceContextShapes, RectangleWithNullPenOrHollowBrushDrawsOnlyWhatIsLeft) {
    Surface noPen(6, 5);
    DeviceContext penless(noPen);
    penless.SelectPen(NULL_PEN);
    penless.SelectBrush(Brush::Solid(RED));
    penless.Rectangle(1, 1, 5, 4);
    EXPECT_EQ(Picture(noPen), (Art{
                                  "......",
                                  ".rrr..",
                                  ".rrr..",
                                  "......",
                                  "......",
                              }));

    Surface noBrush(6, 5, RED);
    DeviceContext hollow(noBrush);
    hollow.SelectBrush(NULL_BRUSH);
    hollow.Rectangle(0, 0, 5, 4);
    EXPECT_EQ(Picture(noBrush), (Art{
                                    "XXXXXr",
                                    "XrrrXr",
                                    "XrrrXr",
                                    "XXXXXr",
                                    "rrrrrr",
                                }));
}

TEST(DeviceContextShapes, FillRectCoversLeftTopUpToButNotRightBottom) {
    Surface surface(6, 5);
    DeviceContext dc(surface);
    dc.FillRect({1, 1, 4, 3}, Brush::Solid(RED));
    dc.FrameRect({0, 0, 6, 5}, BLACK_BRUSH);
    EXPECT_EQ(Picture(surface), (Art{
                                    "XXXXXX",
                                    "Xrrr.X",
                                    "Xrrr.X",
                                    "X....X",
                                    "XXXXXX",
                                }));
}

struct LineCase {
    const char* name;
    Point from;
    Point to;
    Art expected;
};

TEST(DeviceContextShapes, LineLeavesOutItsEndPoint) {
    const std::array<LineCase, 5> cases{{
        {"horizontal", {0, 1}, {4, 1}, {".....", "XXXX.", ".....", ".....", "....."}},
        {"vertical", {2, 0}, {2, 3}, {"..X..", "..X..", "..X..", ".....", "....."}},
        {"diagonal", {0, 0}, {4, 4}, {"X....", ".X...", "..X..", "...X.", "....."}},
        {"backwards", {4, 2}, {0, 2}, {".....", ".....", ".XXXX", ".....", "....."}},
        {"shallow", {0, 0}, {6, 2}, {"XX...", "..XXX", ".....", ".....", "....."}},
    }};
    for (const LineCase& line : cases) {
        Surface surface(5, 5);
        DeviceContext dc(surface);
        dc.MoveTo(line.from.x, line.from.y);
        dc.LineTo(line.to.x, line.to.y);
        EXPECT_EQ(Picture(surface), line.expected) << line.name;
        EXPECT_EQ(dc.State().position, line.to) << line.name;
    }
}

TEST(DeviceContextShapes, ConsecutiveLinesJoinWithoutGapsAndPenColorIsUsed) {
    Surface surface(5, 4);
    DeviceContext dc(surface);
    dc.SelectPen(Pen::Solid(RED));
    dc.MoveTo(0, 0);
    dc.LineTo(4, 0);
    dc.LineTo(4, 3);
    EXPECT_EQ(Picture(surface), (Art{"rrrrr", "....r", "....r", "....."}));
}

// A five-pointed star drawn in one stroke overlaps itself in the middle: the winding rule fills
// the middle, the alternate rule leaves it empty; the points are filled either way.
TEST(DeviceContextShapes, SelfOverlappingStarDiffersInItsCentreByFillRule) {
    const std::array<Point, 5> star{{{10, 1}, {15, 17}, {1, 7}, {19, 7}, {5, 17}}};
    for (FillMode mode : {FillMode::Winding, FillMode::Alternate}) {
        Surface surface(21, 21);
        DeviceContext dc(surface);
        dc.SelectBrush(Brush::Solid(RED));
        dc.Polygon(star, mode);
        const bool isWinding = mode == FillMode::Winding;
        EXPECT_EQ(surface.GetPixel(10, 10), isWinding ? RED : WHITE) << isWinding;
        EXPECT_EQ(surface.GetPixel(10, 5), RED) << "top point";
        EXPECT_EQ(surface.GetPixel(5, 8), RED) << "left point";
        EXPECT_EQ(surface.GetPixel(10, 1), BLACK) << "outline";
        EXPECT_EQ(surface.GetPixel(0, 0), WHITE);
    }
}

// Pixel centres decide: a square polygon without outline fills exactly what FillRect fills.
TEST(DeviceContextShapes, PolygonFillLeavesOutRightAndBottomEdges) {
    const std::array<Point, 4> square{{{1, 1}, {4, 1}, {4, 3}, {1, 3}}};
    Surface surface(6, 5);
    DeviceContext dc(surface);
    dc.SelectPen(NULL_PEN);
    dc.SelectBrush(Brush::Solid(RED));
    dc.Polygon(square, FillMode::Alternate);
    EXPECT_EQ(Picture(surface), (Art{"......", ".rrr..", ".rrr..", "......", "......"}));
}

TEST(DeviceContextShapes, PolygonClosesItsOutline) {
    const std::array<Point, 3> corner{{{0, 0}, {4, 0}, {0, 4}}};
    Surface surface(5, 5);
    DeviceContext dc(surface);
    dc.SelectBrush(NULL_BRUSH);
    dc.Polygon(corner, FillMode::Winding);
    EXPECT_EQ(Picture(surface), (Art{"XXXXX", "X..X.", "X.X..", "XX...", "X...."}));
}

TEST(DeviceContextClipping, ShapesReachingPastTheSurfaceEdgeDrawOnlyTheVisiblePart) {
    Surface surface(4, 3);
    DeviceContext dc(surface);
    dc.SelectBrush(Brush::Solid(RED));
    dc.Rectangle(-3, -3, 2, 2);
    dc.MoveTo(-10, 2);
    dc.LineTo(100, 2);
    const std::array<Point, 3> outside{{{-50, -50}, {-40, -50}, {-45, -40}}};
    dc.Polygon(outside, FillMode::Winding);
    dc.FillRect({3, -5, 90, 90}, Brush::Solid(RED));
    dc.SetPixel(4, 0, BLACK);
    EXPECT_EQ(Picture(surface), (Art{"rX.r", "XX.r", "XXXr"}));
}

TEST(DeviceContextClipping, NothingIsDrawnOutsideTheClipRectangle) {
    Surface surface(6, 5);
    DeviceContext dc(surface, {0, 0}, {1, 1, 4, 3});
    dc.FillRect({0, 0, 6, 5}, Brush::Solid(RED));
    dc.MoveTo(0, 4);
    dc.LineTo(6, 4);
    dc.SetPixel(0, 0, BLACK);
    EXPECT_EQ(Picture(surface), (Art{"......", ".rrr..", ".rrr..", "......", "......"}));
    EXPECT_FALSE(dc.GetPixel(0, 0).has_value());
    EXPECT_EQ(dc.GetPixel(1, 1), RED);
}

// A whole-window context of the main window: whole-window (4, 23) is the client's (0, 0) and
// the caption and frame lie outside the picture.
TEST(DeviceContextClipping, WholeWindowOriginMapsOntoTheClientSurface) {
    Surface client(620, 403);
    DeviceContext dc(client, {-4, -23}, client.Bounds());
    dc.FillRect({0, 0, 640, 430}, Brush::Solid(RED));
    EXPECT_EQ(test::CountColor(client, RED), 620 * 403);

    Surface fresh(620, 403);
    DeviceContext window(fresh, {-4, -23}, fresh.Bounds());
    window.FillRect({32, 40, 569, 185}, Brush::Solid(RED));
    EXPECT_EQ(InkBounds(fresh, fresh.Bounds()), (Rect{28, 17, 565, 162}));
    window.SetPixel(3, 22, BLACK);
    EXPECT_EQ(test::CountColor(fresh, BLACK), 0);
    EXPECT_EQ(window.GetPixel(4, 23), WHITE);
}

// The old GDI's convention: a 0 bit takes the text colour, a 1 bit the background colour, and
// the picture repeats every 8 pixels from the context's (0, 0).
TEST(DeviceContextBrushes, PatternBrushDrawsInTextAndBackgroundColors) {
    GraphicsResult<Bitmap> grip = LoadSystemBitmap(SIZE_BOX_BITMAP);
    ASSERT_TRUE(grip.IsOk());
    Surface surface(40, 30);
    DeviceContext dc(surface, {-3, -5}, surface.Bounds());
    dc.SetTextColor(BLACK);
    dc.SetBackgroundColor(LIGHT_GREY);
    dc.FillRect({3, 5, 43, 35}, Brush::Pattern(grip.Value()));
    int32_t black = 0;
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            const bool isSet = grip.Value().IsSet(x + 3, y + 5);
            ASSERT_EQ(surface.GetPixel(x, y), isSet ? LIGHT_GREY : BLACK) << x << "," << y;
            black += isSet ? 0 : 1;
        }
    }
    EXPECT_GT(black, 0);
    EXPECT_LT(black, 40 * 30);

    dc.SetTextColor(RED);
    dc.SetBackgroundColor(WHITE);
    dc.FillRect({3, 5, 43, 35}, Brush::Pattern(grip.Value()));
    EXPECT_EQ(test::CountColor(surface, RED), black);
    EXPECT_EQ(test::CountColor(surface, WHITE), 40 * 30 - black);
}

TEST(DeviceContextBrushes, UnknownSystemBitmapIsAnError) {
    GraphicsResult<Bitmap> missing = LoadSystemBitmap(1);
    ASSERT_FALSE(missing.IsOk());
    EXPECT_EQ(missing.Error().code, GraphicsErrorCode::UnknownSystemBitmap);
}

class DeviceContextText : public ::testing::Test {
  protected:
    void SetUp() override {
        GraphicsResult<Font> font =
            Font::Create({22, 10, FONT_WEIGHT_BOLD, false, FontFamily::Roman, ""});
        ASSERT_TRUE(font.IsOk()) << font.Error().message;
        font_ = font.Value();
    }
    Font font_;
    Surface surface_{620, 403};
};

TEST_F(DeviceContextText, OpaqueTextFillsItsExtentBoxWithTheBackgroundColor) {
    DrawRecording recording;
    DeviceContext dc(surface_, {0, 0}, surface_.Bounds(), &recording);
    dc.SelectFont(font_);
    dc.SetBackgroundColor(RED);
    dc.SetTextColor(WHITE);
    ASSERT_TRUE(dc.TextOut(100, 50, "Today:"));
    const Size extent = dc.GetTextExtent("Today:");
    EXPECT_EQ(extent.height, 22);
    const Rect box = Rect::FromSize(100, 50, extent.width, extent.height);
    EXPECT_EQ(InkBounds(surface_, surface_.Bounds()), box);
    EXPECT_EQ(surface_.GetPixel(box.left, box.top), RED);
    EXPECT_EQ(surface_.GetPixel(box.right - 1, box.bottom - 1), RED);
    EXPECT_GT(test::CountColor(surface_, WHITE), 620 * 403 - box.Width() * box.Height())
        << "white glyphs inside the box";
    EXPECT_EQ(recording.Find(DrawOp::TextOut).at(0)->rect, box);
}

TEST_F(DeviceContextText, TransparentTextLeavesTheBackgroundAlone) {
    DeviceContext dc(surface_);
    dc.SelectFont(font_);
    dc.SetBackgroundMode(BackgroundMode::Transparent);
    dc.SetBackgroundColor(RED);
    ASSERT_TRUE(dc.TextOut(100, 50, "Today:"));
    EXPECT_EQ(test::CountColor(surface_, RED), 0);
    EXPECT_GT(test::CountColor(surface_, BLACK), 20);
}

// The notice's banner: centred on x 300 with its top at y 76.
TEST_F(DeviceContextText, CentreTopPutsTheExtentCentredUnderTheReferencePoint) {
    DeviceContext dc(surface_);
    dc.SelectFont(font_);
    dc.SetTextAlign({HorizontalAlign::Centre, VerticalAlign::Top});
    dc.SetBackgroundColor(RED);
    ASSERT_TRUE(dc.TextOut(300, 76, " Pace Book for Windows "));
    const Rect box = InkBounds(surface_, surface_.Bounds());
    EXPECT_EQ(box.top, 76);
    EXPECT_EQ(box.Height(), 22);
    EXPECT_LE(std::abs((box.left + box.right) - 600), 1) << box.left << ".." << box.right;
    EXPECT_EQ(box.Width(), dc.GetTextExtent(" Pace Book for Windows ").width);
}

TEST_F(DeviceContextText, RightBaselineAndRightBottomPlaceTheTextAboveAndLeftOfThePoint) {
    DeviceContext dc(surface_);
    dc.SelectFont(font_);
    dc.SetBackgroundMode(BackgroundMode::Transparent);
    dc.SetTextAlign({HorizontalAlign::Right, VerticalAlign::Baseline});
    ASSERT_TRUE(dc.TextOut(170, 125, "Last Run:"));
    const Rect ink = InkBounds(surface_, {0, 0, 300, 200});
    // No letter of "Last Run:" reaches below the baseline, so the ink stops right above it.
    EXPECT_EQ(ink.bottom, 125);
    EXPECT_LE(ink.right, 170);
    EXPECT_GE(ink.right, 168);
    EXPECT_LE(ink.top, 125 - 12) << "capitals stand on the baseline";

    Surface bottom(620, 403);
    DeviceContext bottomDc(bottom);
    bottomDc.SelectFont(font_);
    bottomDc.SetTextAlign({HorizontalAlign::Right, VerticalAlign::Bottom});
    bottomDc.SetBackgroundColor(RED);
    ASSERT_TRUE(bottomDc.TextOut(170, 125, "Last Run:"));
    const Rect box = InkBounds(bottom, bottom.Bounds());
    EXPECT_EQ(box.right, 170);
    EXPECT_EQ(box.bottom, 125);
    EXPECT_EQ(box.top, 125 - 22);
}

TEST_F(DeviceContextText, TextIsClippedLikeEveryOtherPrimitive) {
    DeviceContext clipped(surface_, {0, 0}, {0, 0, 110, 403});
    clipped.SelectFont(font_);
    clipped.SetBackgroundColor(RED);
    ASSERT_TRUE(clipped.TextOut(100, 50, "Clipped"));
    EXPECT_EQ(InkBounds(surface_, surface_.Bounds()), (Rect{100, 50, 110, 72}));

    Surface edges(620, 403);
    DeviceContext dc(edges);
    dc.SelectFont(font_);
    dc.SetBackgroundColor(RED);
    ASSERT_TRUE(dc.TextOut(-300, -300, "Gone"));
    ASSERT_TRUE(dc.TextOut(-20, -10, "Top left"));
    ASSERT_TRUE(dc.TextOut(600, 395, "Bottom right"));
    EXPECT_EQ(InkBounds(edges, edges.Bounds()), (Rect{0, 0, 620, 403}));
}

TEST_F(DeviceContextText, DefaultFontIsTheSystemFont) {
    DeviceContext dc(surface_);
    EXPECT_EQ(dc.GetTextMetrics().height, 16);
    EXPECT_EQ(dc.GetTextMetrics().averageWidth, 8);
    dc.SetBackgroundColor(RED);
    ASSERT_TRUE(dc.TextOut(0, 0, "System"));
    EXPECT_EQ(InkBounds(surface_, surface_.Bounds()).Height(), 16);
}

TEST_F(DeviceContextText, SelectedFontSurvivesTheScreenLettingItGo) {
    DeviceContext dc(surface_);
    {
        GraphicsResult<Font> scoped = Font::Create({30, 18, 700, false, FontFamily::Roman, ""});
        ASSERT_TRUE(scoped.IsOk());
        dc.SelectFont(scoped.Value());
    }
    EXPECT_EQ(dc.GetTextMetrics().height, 30);
    EXPECT_TRUE(dc.TextOut(10, 10, "Still here"));
}

TEST(DeviceContextState, SaverPutsEverythingBackAtTheEndOfItsScope) {
    Surface surface(10, 10);
    DeviceContext dc(surface);
    const DeviceContextState before = dc.State();
    {
        DeviceContextSaver saver(dc);
        dc.SetTextColor(WHITE);
        dc.SetBackgroundColor(RED);
        dc.SetBackgroundMode(BackgroundMode::Transparent);
        dc.SetTextAlign({HorizontalAlign::Right, VerticalAlign::Bottom});
        dc.SelectPen(NULL_PEN);
        dc.SelectBrush(BLACK_BRUSH);
        dc.MoveTo(5, 5);
        dc.IntersectClipRect({0, 0, 2, 2});
    }
    const DeviceContextState& after = dc.State();
    EXPECT_EQ(after.textColor, before.textColor);
    EXPECT_EQ(after.backgroundColor, before.backgroundColor);
    EXPECT_EQ(after.backgroundMode, before.backgroundMode);
    EXPECT_EQ(after.textAlign, before.textAlign);
    EXPECT_EQ(after.pen, before.pen);
    EXPECT_EQ(after.brush, before.brush);
    EXPECT_EQ(after.position, before.position);
    EXPECT_EQ(after.clip, surface.Bounds());
}

TEST(DeviceContextState, SelectorsAndSettersReturnWhatTheyReplace) {
    Surface surface(4, 4);
    DeviceContext dc(surface);
    EXPECT_EQ(dc.SelectPen(NULL_PEN), BLACK_PEN);
    EXPECT_EQ(dc.SelectPen(WHITE_PEN), NULL_PEN);
    EXPECT_EQ(dc.SelectBrush(BLACK_BRUSH), WHITE_BRUSH);
    EXPECT_EQ(dc.SetTextColor(RED), BLACK);
    EXPECT_EQ(dc.SetBackgroundColor(RED), WHITE);
    EXPECT_EQ(dc.SetBackgroundMode(BackgroundMode::Transparent), BackgroundMode::Opaque);
    EXPECT_EQ(dc.MoveTo(2, 3), (Point{0, 0}));
    EXPECT_TRUE(dc.SelectFont(Font{}).IsEmpty());
}

TEST(DeviceContextFocus, FocusRectangleIsDottedAndDrawingItTwiceRemovesIt) {
    Surface surface(6, 5);
    DeviceContext dc(surface);
    dc.DrawFocusRect({0, 0, 6, 5});
    EXPECT_EQ(Picture(surface), (Art{"X.X.X.", ".....X", "X.....", ".....X", "X.X.X."}));
    dc.DrawFocusRect({0, 0, 6, 5});
    EXPECT_EQ(test::CountColor(surface, WHITE), 30);
}

} // namespace
} // namespace pb
