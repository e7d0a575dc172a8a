#include "platform/Dialog.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "resources/PBKDLG01.h"
#include "resources/PBKDLG02.h"
#include "resources/PBKDLG03.h"
#include "resources/PBKDLG04.h"
#include "resources/PBKDLG05.h"
#include "resources/PBKDLG06.h"
#include "resources/PBKDLG07.h"
#include "resources/PBKDLG08.h"
#include "resources/PBKDLG09.h"
#include "resources/PBKDLG10.h"
#include "resources/PBKDLG11.h"
#include "resources/PBKDLG12.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Kind = pb::DialogItemKind;
using TemplateAccessor = const pb::DialogTemplate& (*)();

struct NamedControl {
    int32_t id;
    Kind kind;
};

struct Place {
    int32_t x, y, cx, cy;
};

// What the screens' code relies on in each template: its place and size, the order Tab walks,
// the default button and the controls the screens address by id.
struct DialogCase {
    std::string name;
    TemplateAccessor dialog;
    Place place;
    std::vector<int32_t> tabOrder;
    int32_t defaultButton; // 0: none
    std::vector<NamedControl> namedControls;
};

void PrintTo(const DialogCase& dialogCase, std::ostream* out) {
    *out << dialogCase.name;
}

const std::vector<DialogCase>& DialogCases() {
    static const std::vector<DialogCase> cases = {
        {"MainMenu",
         PBKDLG01_DIALOG,
         {39, 16, 139, 110},
         {PBKDLG01_ADD_EVENT, PBKDLG01_GRAPH, PBKDLG01_REPORT, PBKDLG01_MAINTENANCE, PBKDLG01_EXIT,
          PBKDLG01_HELP},
         PBKDLG01_ADD_EVENT,
         {{PBKDLG01_ADD_EVENT, Kind::DefaultPushButton},
          {PBKDLG01_GRAPH, Kind::PushButton},
          {PBKDLG01_REPORT, Kind::PushButton},
          {PBKDLG01_MAINTENANCE, Kind::PushButton},
          {PBKDLG01_EXIT, Kind::PushButton},
          {PBKDLG01_HELP, Kind::PushButton},
          {PBKDLG01_FUNCTIONS_BOX, Kind::GroupBox}}},
        {"DateSelection",
         PBKDLG2B_DIALOG,
         {3, 15, 197, 112},
         {PBKDLG02_DATE_LIST, PBKDLG02_NEXT_MONTH, PBKDLG02_PRIOR_MONTH, PBKDLG02_CANCEL,
          PBKDLG02_OK, PBKDLG02_HELP},
         PBKDLG02_OK,
         {{PBKDLG02_DATE_LIST, Kind::ListBox},
          {PBKDLG02_NEXT_MONTH, Kind::PushButton},
          {PBKDLG02_PRIOR_MONTH, Kind::PushButton},
          {PBKDLG02_CANCEL, Kind::PushButton},
          {PBKDLG02_OK, Kind::DefaultPushButton},
          {PBKDLG02_DATE_BOX, Kind::GroupBox},
          {PBKDLG02_HELP, Kind::PushButton}}},
        {"EventEntry",
         PBKDLG03_DIALOG,
         {20, 12, 184, 121},
         {PBKDLG03_MINUTES, PBKDLG03_SECONDS, PBKDLG03_NAME, PBKDLG03_DISTANCE, PBKDLG03_MILES,
          PBKDLG03_DESCRIPTION, PBKDLG03_ACCEPT, PBKDLG03_HELP, PBKDLG03_CANCEL},
         PBKDLG03_ACCEPT,
         {{PBKDLG03_MINUTES, Kind::Edit},
          {PBKDLG03_SECONDS, Kind::Edit},
          {PBKDLG03_DISTANCE, Kind::Edit},
          {PBKDLG03_NAME, Kind::Edit},
          {PBKDLG03_DESCRIPTION, Kind::Edit},
          {PBKDLG03_MILES, Kind::AutoRadioButton},
          {PBKDLG03_KILOMETRES, Kind::AutoRadioButton},
          {PBKDLG03_ACCEPT, Kind::DefaultPushButton},
          {PBKDLG03_HELP, Kind::PushButton},
          {PBKDLG03_CANCEL, Kind::PushButton}}},
        {"Summary",
         PBKDLG04_DIALOG,
         {58, 119, 147, 14},
         {PBKDLG04_RETURN, PBKDLG04_HELP, PBKDLG04_GRAPH, PBKDLG04_REPORT},
         PBKDLG04_RETURN,
         {{PBKDLG04_RETURN, Kind::DefaultPushButton},
          {PBKDLG04_HELP, Kind::PushButton},
          {PBKDLG04_GRAPH, Kind::PushButton},
          {PBKDLG04_REPORT, Kind::PushButton}}},
        {"StatisticsTypeMenu",
         PBKDLG05_DIALOG,
         {29, 7, 161, 125},
         {PBKDLG05_EACH_EVENT, PBKDLG05_DAILY, PBKDLG05_WEEKLY, PBKDLG05_MONTHLY, PBKDLG05_YEARLY,
          PBKDLG05_SUMMARY, PBKDLG05_RETURN, PBKDLG05_HELP},
         PBKDLG05_DAILY,
         {{PBKDLG05_EACH_EVENT, Kind::PushButton},
          {PBKDLG05_DAILY, Kind::DefaultPushButton},
          {PBKDLG05_WEEKLY, Kind::PushButton},
          {PBKDLG05_MONTHLY, Kind::PushButton},
          {PBKDLG05_YEARLY, Kind::PushButton},
          {PBKDLG05_SUMMARY, Kind::PushButton},
          {PBKDLG05_RETURN, Kind::PushButton},
          {PBKDLG05_HELP, Kind::PushButton}}},
        {"Graph",
         PBKDLG06_DIALOG,
         {25, 118, 167, 14},
         {PBKDLG06_RETURN, PBKDLG06_REPORT, PBKDLG06_HELP, PBKDLG06_BACKWARD, PBKDLG06_FORWARD},
         PBKDLG06_RETURN,
         {{PBKDLG06_RETURN, Kind::DefaultPushButton},
          {PBKDLG06_REPORT, Kind::PushButton},
          {PBKDLG06_HELP, Kind::PushButton},
          {PBKDLG06_BACKWARD, Kind::PushButton},
          {PBKDLG06_FORWARD, Kind::PushButton}}},
        {"Report",
         PBKDLG07_DIALOG,
         {13, 118, 187, 15},
         {PBKDLG07_RETURN, PBKDLG07_GRAPH, PBKDLG07_HELP, PBKDLG07_BACKWARD, PBKDLG07_FORWARD},
         PBKDLG07_RETURN,
         {{PBKDLG07_RETURN, Kind::DefaultPushButton},
          {PBKDLG07_GRAPH, Kind::PushButton},
          {PBKDLG07_HELP, Kind::PushButton},
          {PBKDLG07_BACKWARD, Kind::PushButton},
          {PBKDLG07_FORWARD, Kind::PushButton}}},
        {"MaintenanceMenu",
         PBKDLG08_DIALOG,
         {27, 11, 170, 101},
         {PBKDLG08_MODIFY_EVENT, PBKDLG08_MODIFY_DEFAULTS, PBKDLG08_RETURN, PBKDLG08_HELP},
         0,
         {{PBKDLG08_MODIFY_EVENT, Kind::PushButton},
          {PBKDLG08_MODIFY_DEFAULTS, Kind::PushButton},
          {PBKDLG08_RETURN, Kind::PushButton},
          {PBKDLG08_HELP, Kind::PushButton}}},
        {"EventSelection",
         PBKDLG09_DIALOG,
         {5, 5, 200, 122},
         {PBKDLG09_EVENT_LIST, PBKDLG09_OK, PBKDLG09_CANCEL, PBKDLG09_HELP, PBKDLG09_NEXT_MONTH,
          PBKDLG09_PRIOR_MONTH},
         PBKDLG09_OK,
         {{PBKDLG09_EVENT_LIST, Kind::ListBox},
          {PBKDLG09_OK, Kind::DefaultPushButton},
          {PBKDLG09_CANCEL, Kind::PushButton},
          {PBKDLG09_HELP, Kind::PushButton},
          {PBKDLG09_NEXT_MONTH, Kind::PushButton},
          {PBKDLG09_PRIOR_MONTH, Kind::PushButton}}},
        {"EventUpdate",
         PBKDLG10_DIALOG,
         {17, 12, 189, 121},
         {PBKDLG10_MINUTES, PBKDLG10_SECONDS, PBKDLG10_NAME, PBKDLG10_DISTANCE, PBKDLG10_MILES,
          PBKDLG10_DESCRIPTION, PBKDLG10_UPDATE, PBKDLG10_HELP, PBKDLG10_CANCEL, PBKDLG10_DELETE},
         PBKDLG10_UPDATE,
         {{PBKDLG10_MINUTES, Kind::Edit},
          {PBKDLG10_SECONDS, Kind::Edit},
          {PBKDLG10_DISTANCE, Kind::Edit},
          {PBKDLG10_NAME, Kind::Edit},
          {PBKDLG10_DESCRIPTION, Kind::Edit},
          {PBKDLG10_MILES, Kind::AutoRadioButton},
          {PBKDLG10_KILOMETRES, Kind::AutoRadioButton},
          {PBKDLG10_UPDATE, Kind::DefaultPushButton},
          {PBKDLG10_HELP, Kind::PushButton},
          {PBKDLG10_CANCEL, Kind::PushButton},
          {PBKDLG10_DELETE, Kind::PushButton}}},
        {"Limits",
         PBKDLG11_DIALOG,
         {4, 14, 201, 107},
         {PBKDLG11_EVENT_MINIMUM_TIME,
          PBKDLG11_DAILY_MINIMUM_TIME,
          PBKDLG11_WEEKLY_MINIMUM_TIME,
          PBKDLG11_MONTHLY_MINIMUM_TIME,
          PBKDLG11_YEARLY_MINIMUM_TIME,
          PBKDLG11_MINIMUM_MINUTES_PER_MILE,
          PBKDLG11_EVENT_MAXIMUM_TIME,
          PBKDLG11_DAILY_MAXIMUM_TIME,
          PBKDLG11_WEEKLY_MAXIMUM_TIME,
          PBKDLG11_MONTHLY_MAXIMUM_TIME,
          PBKDLG11_YEARLY_MAXIMUM_TIME,
          PBKDLG11_MAXIMUM_MINUTES_PER_MILE,
          PBKDLG11_EVENT_MINIMUM_DISTANCE,
          PBKDLG11_DAILY_MINIMUM_DISTANCE,
          PBKDLG11_WEEKLY_MINIMUM_DISTANCE,
          PBKDLG11_MONTHLY_MINIMUM_DISTANCE,
          PBKDLG11_YEARLY_MINIMUM_DISTANCE,
          PBKDLG11_EVENT_MAXIMUM_DISTANCE,
          PBKDLG11_DAILY_MAXIMUM_DISTANCE,
          PBKDLG11_WEEKLY_MAXIMUM_DISTANCE,
          PBKDLG11_MONTHLY_MAXIMUM_DISTANCE,
          PBKDLG11_YEARLY_MAXIMUM_DISTANCE,
          PBKDLG11_ACCEPT,
          PBKDLG11_CANCEL,
          PBKDLG11_HELP,
          PBKDLG11_MILES},
         PBKDLG11_ACCEPT,
         {{PBKDLG11_ACCEPT, Kind::DefaultPushButton},
          {PBKDLG11_CANCEL, Kind::PushButton},
          {PBKDLG11_HELP, Kind::PushButton},
          {PBKDLG11_MILES, Kind::AutoRadioButton},
          {PBKDLG11_KILOMETRES, Kind::AutoRadioButton}}},
        {"StartUpNotice",
         PBKDLG12_DIALOG,
         {46, 118, 102, 16},
         {PBKDLG12_ACCEPT, PBKDLG12_HELP, PBKDLG12_CANCEL},
         0,
         {{PBKDLG12_ACCEPT, Kind::PushButton},
          {PBKDLG12_HELP, Kind::PushButton},
          {PBKDLG12_CANCEL, Kind::PushButton}}},
    };
    return cases;
}

const pb::DialogItem* FindItem(const pb::DialogTemplate& dialog, int32_t id) {
    auto found = std::find_if(dialog.items.begin(), dialog.items.end(),
                              [id](const pb::DialogItem& item) { return item.id == id; });
    return found == dialog.items.end() ? nullptr : &*found;
}

// The group number of each item: a group starts at the first item and at every item marked so.
std::vector<int32_t> GroupNumbers(const pb::DialogTemplate& dialog) {
    std::vector<int32_t> numbers;
    int32_t group = 0;
    for (size_t i = 0; i < dialog.items.size(); ++i) {
        if (i > 0 && dialog.items[i].group) {
            ++group;
        }
        numbers.push_back(group);
    }
    return numbers;
}

class DialogTemplateTest : public testing::TestWithParam<DialogCase> {};

TEST_P(DialogTemplateTest, IsACaptionlessPopupAtItsScreensPlaceInHelv14) {
    const DialogCase& expected = GetParam();
    const pb::DialogTemplate& dialog = expected.dialog();
    EXPECT_EQ(dialog.x, expected.place.x);
    EXPECT_EQ(dialog.y, expected.place.y);
    EXPECT_EQ(dialog.cx, expected.place.cx);
    EXPECT_EQ(dialog.cy, expected.place.cy);
    EXPECT_EQ(dialog.style, pb::WS_POPUP | pb::WS_VISIBLE);
    EXPECT_TRUE(dialog.caption.empty());
    EXPECT_EQ(dialog.fontName, "Helv");
    EXPECT_EQ(dialog.fontPoints, 14);
}

TEST_P(DialogTemplateTest, ControlIdsAreUniqueAndNameControlsOfTheirKind) {
    const pb::DialogTemplate& dialog = GetParam().dialog();
    std::set<int32_t> seen;
    for (const pb::DialogItem& item : dialog.items) {
        if (item.id != -1) {
            EXPECT_TRUE(seen.insert(item.id).second) << "id " << item.id << " appears twice";
        }
    }
    for (const NamedControl& named : GetParam().namedControls) {
        const pb::DialogItem* item = FindItem(dialog, named.id);
        ASSERT_NE(item, nullptr) << "no control " << named.id;
        EXPECT_EQ(item->kind, named.kind) << "control " << named.id;
    }
}

// A run of radio buttons is one stop (its checked button), named here by its first button.
TEST_P(DialogTemplateTest, TabStopsRunInTheScreensOrder) {
    std::vector<int32_t> tabOrder;
    bool isInRadioRun = false;
    for (const pb::DialogItem& item : GetParam().dialog().items) {
        const bool isRadio = item.kind == Kind::AutoRadioButton;
        if (item.tabStop || (isRadio && !isInRadioRun)) {
            tabOrder.push_back(item.id);
        }
        isInRadioRun = isRadio;
    }
    EXPECT_EQ(tabOrder, GetParam().tabOrder);
}

TEST_P(DialogTemplateTest, HasAtMostOneDefaultButtonTheScreensOwn) {
    std::vector<int32_t> defaults;
    for (const pb::DialogItem& item : GetParam().dialog().items) {
        if (item.kind == Kind::DefaultPushButton) {
            defaults.push_back(item.id);
        }
    }
    std::vector<int32_t> expected;
    if (GetParam().defaultButton != 0) {
        expected.push_back(GetParam().defaultButton);
    }
    EXPECT_EQ(defaults, expected);
}

TEST_P(DialogTemplateTest, EveryControlLiesInsideItsDialog) {
    const pb::DialogTemplate& dialog = GetParam().dialog();
    ASSERT_FALSE(dialog.items.empty());
    for (const pb::DialogItem& item : dialog.items) {
        SCOPED_TRACE("control " + std::to_string(item.id) + " \"" + item.text + "\"");
        EXPECT_GT(item.cx, 0);
        EXPECT_GT(item.cy, 0);
        EXPECT_GE(item.x, 0);
        EXPECT_GE(item.y, 0);
        EXPECT_LE(item.x + item.cx, dialog.cx);
        EXPECT_LE(item.y + item.cy, dialog.cy);
    }
}

// The main window's client area is 620 x 403 pixels; a screen reaching past it is cut.
TEST_P(DialogTemplateTest, LiesWhollyInsideTheMainWindowsClientArea) {
    const pb::DialogTemplate& dialog = GetParam().dialog();
    const pb::Rect pixels = pb::DialogUnitsToPixels(dialog.x, dialog.y, dialog.cx, dialog.cy);
    EXPECT_GE(pixels.left, 0);
    EXPECT_GE(pixels.top, 0);
    EXPECT_LE(pixels.right, 620);
    EXPECT_LE(pixels.bottom, 403);
}

INSTANTIATE_TEST_SUITE_P(AllScreens, DialogTemplateTest, testing::ValuesIn(DialogCases()),
                         [](const testing::TestParamInfo<DialogCase>& testInfo) {
                             return testInfo.param.name;
                         });

TEST(DialogTemplates, DateAndEventListsAreTheFirstChildOfTheirScreens) {
    const std::vector<std::pair<TemplateAccessor, int32_t>> cases = {
        {PBKDLG2B_DIALOG, PBKDLG02_DATE_LIST},
        {PBKDLG09_DIALOG, PBKDLG09_EVENT_LIST},
    };
    for (const auto& [dialog, listId] : cases) {
        const pb::DialogItem& first = dialog().items.front();
        EXPECT_EQ(first.id, listId);
        EXPECT_EQ(first.kind, Kind::ListBox);
    }
}

TEST(DialogTemplates, ControlStylesSuitTheirScreens) {
    constexpr uint32_t LIST =
        pb::WS_BORDER | pb::WS_VSCROLL | pb::WS_HSCROLL | pb::LBS_NOTIFY | pb::LBS_USETABSTOPS;
    constexpr uint32_t FIELD = pb::ES_MULTILINE | pb::WS_BORDER;
    constexpr uint32_t DESCRIPTION =
        pb::ES_MULTILINE | pb::ES_AUTOVSCROLL | pb::ES_AUTOHSCROLL | pb::WS_BORDER;
    struct StyleCase {
        TemplateAccessor dialog;
        int32_t id;
        uint32_t style;
    };
    const std::vector<StyleCase> cases = {
        // The date lines sort into day order; the event lines keep the order they were added in,
        // which is the order of the keys the screen keeps for them. Both report double-clicks.
        {PBKDLG2B_DIALOG, PBKDLG02_DATE_LIST, LIST | pb::LBS_SORT},
        {PBKDLG09_DIALOG, PBKDLG09_EVENT_LIST, LIST},
        {PBKDLG03_DIALOG, PBKDLG03_MINUTES, FIELD},
        {PBKDLG03_DIALOG, PBKDLG03_SECONDS, FIELD},
        {PBKDLG03_DIALOG, PBKDLG03_NAME, FIELD},
        {PBKDLG03_DIALOG, PBKDLG03_DISTANCE, FIELD},
        {PBKDLG03_DIALOG, PBKDLG03_DESCRIPTION, DESCRIPTION},
        {PBKDLG10_DIALOG, PBKDLG10_MINUTES, FIELD},
        {PBKDLG10_DIALOG, PBKDLG10_SECONDS, FIELD},
        {PBKDLG10_DIALOG, PBKDLG10_NAME, FIELD},
        {PBKDLG10_DIALOG, PBKDLG10_DISTANCE, FIELD},
        {PBKDLG10_DIALOG, PBKDLG10_DESCRIPTION, DESCRIPTION},
    };
    for (const StyleCase& styleCase : cases) {
        const pb::DialogItem* item = FindItem(styleCase.dialog(), styleCase.id);
        ASSERT_NE(item, nullptr) << "no control " << styleCase.id;
        EXPECT_EQ(item->style, styleCase.style) << "control " << styleCase.id;
    }
}

TEST(DialogTemplates, UnitButtonsShareAGroupWithNoOtherRadioButtonAndAreNoTabStops) {
    const std::vector<std::pair<TemplateAccessor, std::pair<int32_t, int32_t>>> cases = {
        {PBKDLG03_DIALOG, {PBKDLG03_MILES, PBKDLG03_KILOMETRES}},
        {PBKDLG10_DIALOG, {PBKDLG10_MILES, PBKDLG10_KILOMETRES}},
        {PBKDLG11_DIALOG, {PBKDLG11_MILES, PBKDLG11_KILOMETRES}},
    };
    for (const auto& [accessor, units] : cases) {
        const pb::DialogTemplate& dialog = accessor();
        const std::vector<int32_t> groups = GroupNumbers(dialog);
        std::vector<int32_t> radioGroups;
        std::vector<int32_t> radioIds;
        for (size_t i = 0; i < dialog.items.size(); ++i) {
            if (dialog.items[i].kind == Kind::AutoRadioButton) {
                radioIds.push_back(dialog.items[i].id);
                radioGroups.push_back(groups[i]);
                EXPECT_FALSE(dialog.items[i].tabStop) << "control " << dialog.items[i].id;
            }
        }
        EXPECT_EQ(radioIds, (std::vector<int32_t>{units.first, units.second}));
        ASSERT_EQ(radioGroups.size(), 2u);
        EXPECT_EQ(radioGroups[0], radioGroups[1]);
    }
}

TEST(DialogTemplates, LimitsFieldsAreRightAlignedAndTheLifetimeFieldsAreNotShown) {
    const pb::DialogTemplate& dialog = PBKDLG11_DIALOG();
    constexpr uint32_t FIELD = pb::ES_RIGHT | pb::ES_MULTILINE | pb::ES_AUTOHSCROLL | pb::WS_BORDER;
    int32_t fields = 0;
    for (const pb::DialogItem& item : dialog.items) {
        if (item.kind != Kind::Edit) {
            continue;
        }
        ++fields;
        EXPECT_EQ(item.style, FIELD) << "field " << item.id;
        const bool isTime =
            item.id >= PBKDLG11_FIRST_TIME_FIELD && item.id <= PBKDLG11_LAST_TIME_FIELD;
        const bool isDistance =
            item.id >= PBKDLG11_FIRST_DISTANCE_FIELD && item.id <= PBKDLG11_LAST_DISTANCE_FIELD;
        EXPECT_TRUE(isTime || isDistance) << "field " << item.id;
    }
    EXPECT_EQ(fields, 22);
    for (int32_t hidden :
         {PBKDLG11_LIFETIME_MINIMUM_TIME, PBKDLG11_LIFETIME_MAXIMUM_TIME,
          PBKDLG11_LIFETIME_MINIMUM_DISTANCE, PBKDLG11_LIFETIME_MAXIMUM_DISTANCE}) {
        EXPECT_EQ(FindItem(dialog, hidden), nullptr) << "field " << hidden;
    }
}

} // namespace
