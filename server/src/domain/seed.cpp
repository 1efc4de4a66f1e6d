#include "domain/seed.hpp"

#include <array>
#include <stdexcept>
#include <vector>

#include "auth/passwords.hpp"
#include "domain/accounts.hpp"
#include "domain/spaces.hpp"
#include "domain/text.hpp"

namespace orbilo::domain {
namespace {

struct person {
  const char* name;
  const char* email;
  const char* role;
};

constexpr std::array<person, 6> people{{
    {"Maya Chen", "maya@example.com", "owner"},
    {"Leo Martins", "leo@example.com", "member"},
    {"Priya Shah", "priya@example.com", "member"},
    {"Jonas Berg", "jonas@example.com", "member"},
    {"Sam Okafor", "sam@example.com", "viewer"},
    {"Gina Rossi", "gina@example.com", "guest"},
}};

struct project_seed {
  const char* name;
  const char* code;
  const char* color;
  std::array<const char*, 14> titles;
};

const std::array<project_seed, 4> projects{{
    {"Website redesign", "WEB", "#6958da",
     {"Audit the current navigation", "Draft the new home page layout", "Pick the type scale", "Build the hero section",
      "Write copy for the pricing page", "Compress the product photos", "Set up the staging site",
      "Fix the footer links on mobile", "Accessibility pass on forms", "Add the cookie notice",
      "Review the dark mode palette", "Migrate the blog posts", "Connect the contact form", "Launch checklist"}},
    {"Mobile app", "MOB", "#ec7a3f",
     {"Sketch the onboarding screens", "Push notification settings", "Offline mode for task lists",
      "Crash on rotating the editor", "App store screenshots", "Biometric sign-in", "Sync indicator in the header",
      "Swipe to complete a task", "Beta feedback round", "Reduce the app start time", "Localise the date picker",
      "Widget for today's tasks", "Fix the keyboard covering the comment box", "Release 2.0 notes"}},
    {"Backend platform", "API", "#289e77",
     {"Rate limits for the public API", "Move sessions to the new store", "Nightly backup restore test",
      "Index the activity feed", "Webhook retries with backoff", "Upgrade the database driver",
      "Health check endpoint", "Audit log export", "Fix the time zone of due dates", "Load test the snapshot",
      "Rotate the signing keys", "Clean up old attachments", "Document the device API", "On-call runbook"}},
    {"Marketing launch", "MKT", "#3888cd",
     {"Launch announcement post", "Newsletter for existing users", "Press kit", "Product Hunt page",
      "Record the demo video", "Customer quotes", "Webinar rehearsal", "Social media schedule",
      "Update the comparison page", "Partner outreach list", "Landing page A/B test", "Event booth materials",
      "Follow-up survey", "Launch retrospective"}},
}};

constexpr std::array<const char*, 6> statuses{"Backlog", "To Do", "In Progress", "In Review", "Blocked", "Done"};
constexpr std::array<const char*, 3> priorities{"High", "Medium", "Low"};
constexpr std::array<const char*, 9> tags{"Design", "Backend", "Frontend", "QA", "Bug", "Content", "", "Research", ""};
constexpr std::array<const char*, 5> comments{
    "I can pick this up tomorrow morning.", "Looks good to me, let's ship it.",
    "Can we split this into two smaller tasks?", "Blocked on the review from the design team.",
    "Added the notes from today's call."};

std::string day_offset(std::int64_t now, int days) {
  return iso_time(now + static_cast<std::int64_t>(days) * 86400).substr(0, 10);
}

void add_task(context& c, std::int64_t space, std::optional<std::int64_t> project, std::int64_t creator,
              const std::string& title, int n, const std::vector<std::int64_t>& assignable) {
  auto status = statuses[n % statuses.size()];
  auto priority = priorities[(n / 2) % priorities.size()];
  auto tag = tags[n % tags.size()];
  std::optional<std::string> start, due;
  if (n % 5 != 4) {
    int begin = (n % 11) - 6;
    start = day_offset(c.now, begin);
    due = day_offset(c.now, begin + 1 + n % 9);
  }
  std::string checks = "[]";
  if (n % 3 == 0)
    checks = R"([{"text":"Agree on the scope","done":true},{"text":"First draft","done":)" +
             std::string(n % 2 ? "true" : "false") + R"(},{"text":"Review with the team","done":false}])";
  auto stamp = iso_time(c.now - (80 - n) * 3600);
  std::string description = "Part of the " + std::string(project ? "team's" : "personal") + " plan. " + title + ".";
  std::string html = "<p>" + description + "</p>" + (n % 4 == 0 ? "<ul><li>Keep it small</li><li>Ask for review</li></ul>" : "");
  auto task = c.db.insert(
      "INSERT INTO tasks(space, project, creator, title, description, description_html, priority, status, start_date, "
      "due, tag, checks, art, version, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?)",
      space, project, creator, title, description, html, priority, status, start, due, tag, checks,
      n % 13 == 0 ? std::optional<std::string>("travel") : std::nullopt, stamp, stamp);
  c.db.run("INSERT INTO feed(space, task, kind, author, body, created_at) VALUES (?, ?, 'created', ?, ?, ?)", space,
           task, creator, "created this task", stamp);
  if (!assignable.empty() && n % 6 != 5) {
    c.db.run("INSERT INTO task_assignees(task, user, position) VALUES (?, ?, 0)", task,
             assignable[n % assignable.size()]);
    if (n % 4 == 1 && assignable.size() > 1)
      c.db.run("INSERT INTO task_assignees(task, user, position) VALUES (?, ?, 1) ON CONFLICT DO NOTHING", task,
               assignable[(n + 1) % assignable.size()]);
  }
  if (n % 3 == 1) {
    auto author = assignable.empty() ? creator : assignable[(n + 2) % assignable.size()];
    c.db.run("INSERT INTO feed(space, task, kind, author, body, created_at) VALUES (?, ?, 'comment', ?, ?, ?)", space,
             task, author, comments[n % comments.size()], iso_time(c.now - (60 - n) * 1800));
  }
}

}  // namespace

std::string seed_demo(context& c, const std::string& password) {
  if (password.size() < password_min)
    throw std::runtime_error("Set a demo password of at least 6 characters (--demo-password or ORBILO_DEMO_PASSWORD).");
  std::string listing = "Demo accounts (password: " + password + "):\n";
  for (auto& p : people) listing += "  " + std::string(p.email) + "  " + p.role + "\n";
  if (c.db.scalar("SELECT 1 FROM users WHERE email = ?", people[0].email)) return "Demo data already present. " + listing;

  auto hash = auth::hash_password(password);
  std::vector<std::int64_t> ids;
  for (auto& p : people) ids.push_back(create_user(c, p.email, p.name, hash));
  auto space = create_space(c, ids[0], "Orbilo Demo");
  for (std::size_t i = 1; i < people.size(); ++i)
    c.db.run("INSERT INTO memberships(space, user, role, joined_at) VALUES (?, ?, ?, ?)", space, ids[i],
             people[i].role, iso_time(c.now));
  c.db.run("UPDATE users SET avatar_seed = 'maya-sunrise' WHERE id = ?", ids[0]);

  std::vector<std::int64_t> project_ids;
  for (auto& p : projects) {
    project_ids.push_back(c.db.insert("INSERT INTO projects(space, name, code, color, created_at) VALUES (?, ?, ?, ?, ?)",
                                      space, p.name, p.code, p.color, iso_time(c.now)));
  }
  c.db.run("INSERT INTO guest_projects(project, user) VALUES (?, ?)", project_ids[0], ids[5]);

  int n = 0;
  for (std::size_t p = 0; p < projects.size(); ++p) {
    std::vector<std::int64_t> assignable{ids[0], ids[1], ids[2], ids[3]};
    if (p == 0) assignable.push_back(ids[5]);
    for (auto* title : projects[p].titles) {
      add_task(c, space, project_ids[p], ids[n % 4], title, n, assignable);
      ++n;
    }
  }
  for (auto* title : {"Book the dentist", "Renew the passport", "Read the design systems book"})
    add_task(c, space, std::nullopt, ids[0], title, n++, {ids[0]});
  add_task(c, space, std::nullopt, ids[1], "Plan the team offsite", n++, {ids[1]});

  auto side = create_space(c, ids[1], "Side Projects");
  c.db.run("INSERT INTO memberships(space, user, role, joined_at) VALUES (?, ?, 'member', ?)", side, ids[0],
           iso_time(c.now));
  auto garden = c.db.insert("INSERT INTO projects(space, name, code, color, created_at) VALUES (?, 'Community garden', 'GARDEN', "
           "'#cb529c', ?)",
           side, iso_time(c.now));
  for (auto* title : {"Order seeds", "Build the raised beds", "Watering rota", "Harvest party"})
    add_task(c, side, garden, ids[1], title, n++, {ids[0], ids[1]});
  for (auto id : ids) c.db.run("UPDATE users SET default_space = ? WHERE id = ?", space, id);
  return "Demo workspaces \"Orbilo Demo\" and \"Side Projects\" created. " + listing;
}

}  // namespace orbilo::domain
