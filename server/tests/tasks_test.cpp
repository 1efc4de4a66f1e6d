/*
 * Runs the task parser over JSON tasks and looks at either the parsed result or the status of the
 * refusal. Each refusal row starts from a fresh complete task and lays a small merge patch over
 * it, so it names just the field it breaks. In these rows 422 goes with content the rules reject,
 * and 400 with a wrong type or a check that lacks its text.
 */
#include <gtest/gtest.h>

#include "domain/errors.hpp"
#include "domain/tasks.hpp"

using namespace orbilo::domain;
using nlohmann::json;

namespace {

json valid_task() {
  return json::parse(R"({"id":0,"version":0,"project":null,"title":"Write the plan","description":"",
    "priority":"Medium","status":"To Do","assignee":null,"start_date":null,"due":null,"tag":"",
    "creator":0,"checks":[]})");
}

int refusal(const json& patch) {
  auto t = valid_task();
  // In a merge patch null removes the key and an array replaces the whole old one. The row with a
  // null title therefore tests a task without a title.
  t.merge_patch(patch);
  try {
    parse_task(t);
  } catch (const api_error& e) {
    return e.status;
  }
  // 0 means the task was accepted. An exception of another type is not caught here and fails the
  // calling test.
  return 0;
}

}  // namespace

TEST(TaskRules, AcceptsTheNewTaskTemplateAndUnknownKeys) {
  auto t = valid_task();
  t["someday"] = "kept by the client";
  auto parsed = parse_task(t);
  EXPECT_EQ(parsed.title, "Write the plan");
  EXPECT_TRUE(parsed.assignees.empty());
}

TEST(TaskRules, RefusesWhatTheEditorRefuses) {
  struct row {
    const char* patch;
    int status;
  };
  for (auto [patch, status] : {
           row{R"({"title":"   "})", 422},
           row{R"({"title":null})", 422},
           row{R"({"priority":"Urgent"})", 422},
           row{R"({"status":"done"})", 422},
           row{R"({"tag":"abcdefghijklmnopqrstuvwxyz123"})", 422},
           row{R"({"start_date":"2026-03-02","due":"2026-03-01"})", 422},
           row{R"({"due":"2026-02-30"})", 422},
           row{R"({"checks":[{"text":"  ","done":false}]})", 422},
           row{R"({"checks":[{"done":false}]})", 400},
           row{R"({"assignees":["7"]})", 400},
           row{R"({"id":"3"})", 400},
       })
    EXPECT_EQ(refusal(json::parse(patch)), status) << patch;
}

TEST(TaskRules, TitleLimitCountsCharacters) {
  std::string title;
  // "é" takes two bytes in UTF-8, so this title is 360 bytes long yet exactly 180 characters.
  for (int i = 0; i < 180; ++i) title += "é";
  EXPECT_EQ(refusal({{"title", title}}), 0);
  EXPECT_EQ(refusal({{"title", title + "x"}}), 422);
  EXPECT_EQ(refusal({{"tag", std::string(28, 'x')}}), 0);
}

TEST(TaskRules, AssigneesComeFromTheListWhenPresent) {
  auto t = valid_task();
  t["assignee"] = 7;
  EXPECT_EQ(parse_task(t).assignees, std::vector<std::int64_t>{7});
  // The single assignee 7 is still set, so an empty result shows that a present list wins even
  // when it is empty.
  t["assignees"] = json::array();
  EXPECT_TRUE(parse_task(t).assignees.empty());
  t["assignees"] = {3, 4};
  EXPECT_EQ(parse_task(t).assignees, (std::vector<std::int64_t>{3, 4}));
}

TEST(TaskRules, EmptyDayMeansNone) {
  auto t = valid_task();
  t["due"] = "";
  t["start_date"] = "2026-01-31";
  auto parsed = parse_task(t);
  EXPECT_FALSE(parsed.due);
  EXPECT_EQ(parsed.start_date, "2026-01-31");
}
