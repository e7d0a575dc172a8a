#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/DrawRecording.h"
#include "tests/platform/graphics/PixelPicture.h"

#include <array>
#include <gtest/gtest.h>

namespace pb {
namespace {

using test::NAVY;
using test::RED;

// The steps of a summary-like drawing, on a whole-window context of the main window.
class RecordingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GraphicsResult<Font> label = Font::Create(LABEL);
        ASSERT_TRUE(label.IsOk());
        label_ = label.Value();
    }
    static inline const FontRequest LABEL{22, 10, 700, false, FontFamily::Roman, ""};
    Surface surface_{620, 403};
    DrawRecording recording_;
    DeviceContext dc_{surface_, {-4, -23}, surface_.Bounds(), &recording_};
    Font label_;
};

TEST_F(RecordingTest, TextOutKeepsItsTextPointFontColorsAlignmentAndBox) {
    dc_.SelectFont(label_);
    dc_.SetTextColor(WHITE);
    dc_.SetBackgroundColor(Rgb{0, 0, 96});
    dc_.SetTextAlign({HorizontalAlign::Left, VerticalAlign::Bottom});
    ASSERT_TRUE(dc_.TextOut(210, 90, "Distance"));
    const std::vector<const DrawOperation*> found = recording_.FindText("Distance");
    ASSERT_EQ(found.size(), 1u);
    const DrawOperation& text = *found[0];
    EXPECT_EQ(text.points, (std::vector<Point>{{210, 90}}));
    EXPECT_EQ(text.origin, (Point{-4, -23}));
    EXPECT_EQ(text.font, LABEL);
    EXPECT_EQ(text.textColor, WHITE);
    EXPECT_EQ(text.backgroundColor, (Rgb{0, 0, 96}));
    EXPECT_EQ(text.backgroundMode, BackgroundMode::Opaque);
    EXPECT_EQ(text.textAlign.vertical, VerticalAlign::Bottom);
    EXPECT_EQ(text.rect.bottom, 90);
    EXPECT_EQ(text.rect.left, 210);
    EXPECT_EQ(text.rect.Width(), dc_.GetTextExtent("Distance").width);
}

TEST_F(RecordingTest, ShapesKeepTheirArgumentsAndTheSelectedPenAndBrush) {
    dc_.SelectPen(BLACK_PEN);
    dc_.SelectBrush(Brush::Solid(NAVY));
    dc_.Rectangle(180, 68, 614, 90);
    dc_.SelectPen(Pen::Solid({64, 64, 160}));
    dc_.MoveTo(85, 101);
    dc_.LineTo(295, 101);
    const std::array<Point, 4> area{{{374, 200}, {394, 200}, {394, 349}, {374, 349}}};
    dc_.SelectBrush(Brush::Solid(RED));
    dc_.Polygon(area, FillMode::Winding);
    dc_.FillRect({10, 24, 620, 420}, WHITE_BRUSH);

    const DrawOperation& box = *recording_.Find(DrawOp::Rectangle).at(0);
    EXPECT_EQ(box.rect, (Rect{180, 68, 614, 90}));
    EXPECT_EQ(box.pen, BLACK_PEN);
    EXPECT_EQ(box.brush, Brush::Solid(NAVY));
    const DrawOperation& line = *recording_.Find(DrawOp::LineTo).at(0);
    EXPECT_EQ(line.points, (std::vector<Point>{{85, 101}, {295, 101}}));
    EXPECT_EQ(line.pen.color, (Rgb{64, 64, 160}));
    const DrawOperation& polygon = *recording_.Find(DrawOp::Polygon).at(0);
    EXPECT_EQ(polygon.points.size(), 4u);
    EXPECT_EQ(polygon.fillMode, FillMode::Winding);
    EXPECT_EQ(polygon.brush, Brush::Solid(RED));
    const DrawOperation& fill = *recording_.Find(DrawOp::FillRect).at(0);
    EXPECT_EQ(fill.brush, WHITE_BRUSH);
    EXPECT_EQ(fill.rect, (Rect{10, 24, 620, 420}));
}

TEST_F(RecordingTest, EveryCallIsRecordedInOrderEvenWhenClippedAway) {
    dc_.SetTextColor(RED);
    dc_.FillRect({0, 0, 4, 23}, BLACK_BRUSH); // the frame, outside the client picture
    ASSERT_TRUE(dc_.TextOut(-500, -500, "Nowhere"));
    std::vector<DrawOp> ops;
    for (const DrawOperation& operation : recording_.Operations()) {
        ops.push_back(operation.op);
    }
    EXPECT_EQ(ops, (std::vector<DrawOp>{DrawOp::SetTextColor, DrawOp::FillRect, DrawOp::TextOut}));
    EXPECT_EQ(recording_.Operations()[0].color, RED);
    EXPECT_EQ(recording_.Texts(), (std::vector<std::string>{"Nowhere"}));
    EXPECT_EQ(test::CountColor(surface_, WHITE), 620 * 403);
    EXPECT_STREQ(DrawOpName(ops[2]), "TextOut");
}

TEST_F(RecordingTest, DefaultFontIsRecordedAsTheSystemFontAndClearEmptiesTheRecording) {
    ASSERT_TRUE(dc_.TextOut(135, 25, "Minutes > 10 digits."));
    EXPECT_EQ(recording_.Operations().back().font, SystemFontRequest());
    recording_.Clear();
    EXPECT_EQ(recording_.Size(), 0u);
    EXPECT_TRUE(recording_.FindText("Minutes > 10 digits.").empty());
}

} // namespace
} // namespace pb
