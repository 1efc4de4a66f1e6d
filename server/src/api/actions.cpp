#include "api/actions.hpp"

#include <functional>
#include <map>

#include "auth/security.hpp"
#include "domain/accounts.hpp"
#include "domain/errors.hpp"
#include "domain/files.hpp"
#include "domain/members.hpp"
#include "domain/snapshot.hpp"
#include "domain/spaces.hpp"
#include "domain/tasks.hpp"
#include "git/links.hpp"
#include "git/service.hpp"
#include "live/authorize.hpp"

namespace orbilo::api {
namespace {

using domain::fail;
using domain::membership;
using nlohmann::json;

// Ids arrive as JSON integers, or as decimal text in upload forms.
std::optional<std::int64_t> opt_id(const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return std::nullopt;
  if (it->is_number_integer()) return it->get<std::int64_t>();
  if (it->is_string()) {
    auto& s = it->get_ref<const std::string&>();
    if (!s.empty() && s.size() < 18 && s.find_first_not_of("0123456789") == std::string::npos) return std::stoll(s);
  }
  fail(400, std::string("The field ") + key + " must be a number.");
}

std::int64_t id(const json& body, const char* key) {
  auto v = opt_id(body, key);
  if (!v) fail(400, std::string("The field ") + key + " is missing.");
  return *v;
}

std::string text(const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return {};
  if (!it->is_string()) fail(400, std::string("The field ") + key + " must be text.");
  return it->get<std::string>();
}

std::int64_t me(const action_input& in) { return in.who->user; }

membership open_space(action_input& in) {
  return domain::require_member(in.c.db, id(in.body, "space"), me(in));
}

json snapshot_of(action_input& in, std::int64_t space) {
  in.snapshot = domain::require_member(in.c.db, space, me(in));
  return json::object();
}

json changed(action_input& in, const membership& m) {
  in.c.changed_spaces.push_back(m.space);
  in.snapshot = m;
  return json::object();
}

// A change to the person shows in every workspace they belong to.
json person_changed(action_input& in, const membership& m) {
  auto rows = in.c.db.query("SELECT space FROM memberships WHERE user = ?", me(in));
  while (rows.step()) in.c.changed_spaces.push_back(rows.int64(0));
  in.snapshot = m;
  return json::object();
}

const form_part& file_field(const std::vector<form_part>& files, const char* name) {
  for (auto& part : files)
    if (part.name == name) return part;
  fail(400, std::string("Attach the file as the form field ") + name + ".");
}

bool flag(const json& body, const char* key) {
  auto it = body.find(key);
  return it != body.end() && it->is_boolean() && it->get<bool>();
}

using handler = std::function<json(action_input&)>;

const std::map<std::string, handler>& table() {
  static const std::map<std::string, handler> actions{
      {"login",
       [](action_input& in) {
         auto t = domain::login(in.c, in.sign_ins, in.registrations, in.body, in.peer);
         return json{{"access", t.access}, {"refresh", t.refresh}};
       }},
      {"refresh",
       [](action_input& in) {
         auto t = auth::rotate_session(in.c.db, in.c.key, text(in.body, "refresh"), in.c.now,
                                       in.c.cfg.access_ttl_seconds, &in.c.ended_sessions);
         if (!t) {
           domain::api_error refused(401, "Your session has ended. Please sign in again.");
           refused.keep_changes = true;  // a reused token's session stays revoked
           throw refused;
         }
         return json{{"access", t->access}, {"refresh", t->refresh}};
       }},
      {"logout",
       [](action_input& in) {
         auto all = in.body.contains("all") && in.body["all"].is_boolean() && in.body["all"].get<bool>();
         if (all) {
           auth::end_all_sessions(in.c.db, me(in));
           in.c.signed_out_users.push_back(me(in));
         } else {
           auth::end_session(in.c.db, in.who->session);
           in.c.ended_sessions.push_back(in.who->session);
         }
         return json::object();
       }},
      {"security", [](action_input& in) { return auth::security_step(in.c, in.sign_ins, me(in), in.body, in.peer); }},
      {"devices",
       [](action_input& in) {
         if (auto device = opt_id(in.body, "id")) domain::revoke_device(in.c, me(in), *device);
         return answer_afresh("devices", in.c, me(in));
       }},
      {"state",
       [](action_input& in) {
         domain::accept_mailed_invites(in.c, me(in));
         auto space = opt_id(in.body, "space");
         auto m = space ? domain::require_member(in.c.db, *space, me(in))
                        : domain::require_member(in.c.db, domain::default_space(in.c, me(in)), me(in));
         if (space) domain::remember_space(in.c, me(in), m.space);
         in.snapshot = m;
         return json::object();
       }},
      {"space",
       [](action_input& in) {
         auto space = domain::create_space_checked(in.c, me(in), text(in.body, "name"));
         domain::remember_space(in.c, me(in), space);
         return snapshot_of(in, space);
       }},
      {"join",
       [](action_input& in) {
         auto space = domain::join_with_code(in.c, me(in), text(in.body, "code"));
         domain::remember_space(in.c, me(in), space);
         in.c.changed_spaces.push_back(space);
         return snapshot_of(in, space);
       }},
      {"delete-space",
       [](action_input& in) {
         auto space = id(in.body, "space");
         domain::delete_space(in.c, me(in), space, text(in.body, "name"));
         auto current = opt_id(in.body, "current");
         bool stay = current && *current != space && domain::find_membership(in.c.db, *current, me(in));
         return snapshot_of(in, stay ? *current : domain::default_space(in.c, me(in)));
       }},
      {"leave-space",
       [](action_input& in) {
         auto space = id(in.body, "space");
         domain::leave_space(in.c, me(in), space);
         in.c.changed_spaces.push_back(space);
         auto current = opt_id(in.body, "current");
         bool stay = current && *current != space && domain::find_membership(in.c.db, *current, me(in));
         return snapshot_of(in, stay ? *current : domain::default_space(in.c, me(in)));
       }},
      {"invite",
       [](action_input& in) {
         auto m = open_space(in);
         auto role = in.body.contains("role") ? text(in.body, "role") : "member";
         in.snapshot = m;
         return json{{"code", domain::create_invite_code(in.c, m, role)}};
       }},
      {"invite-project",
       [](action_input& in) {
         auto m = open_space(in);
         std::vector<std::string> emails;
         auto it = in.body.find("emails");
         if (it == in.body.end() || !it->is_array())
           fail(422, "Enter 1–25 valid email addresses. Remove any highlighted addresses.");
         for (auto& e : *it) {
           if (!e.is_string()) fail(422, "Enter 1–25 valid email addresses. Remove any highlighted addresses.");
           emails.push_back(e.get<std::string>());
         }
         auto result = domain::invite_to_project(in.c, m, id(in.body, "project"), emails);
         auto answer = changed(in, m);
         answer["sent"] = result.sent;
         answer["existing"] = result.existing;
         answer["failed"] = result.failed;
         return answer;
       }},
      {"remove",
       [](action_input& in) {
         auto m = open_space(in);
         domain::remove_member(in.c, m, id(in.body, "person"));
         return changed(in, m);
       }},
      {"project",
       [](action_input& in) {
         auto m = open_space(in);
         auto color = in.body.contains("color") ? text(in.body, "color") : "#6958da";
         auto project = domain::create_project(in.c, m, text(in.body, "name"), text(in.body, "code"), color);
         git::link_new_project(in.c, m, project, in.body);
         return changed(in, m);
       }},
      {"delete-project",
       [](action_input& in) {
         auto m = open_space(in);
         domain::delete_project(in.c, m, id(in.body, "project"), text(in.body, "code"));
         return changed(in, m);
       }},
      {"task",
       [](action_input& in) {
         auto m = open_space(in);
         auto task = domain::parse_task(in.body);
         auto saved = domain::save_task(in.c, m, task, in.body);
         git::queue_issue_change(in.c, m, saved, flag(in.body, "createIssue"), flag(in.body, "updateIssue"));
         auto answer = changed(in, m);
         answer["savedTaskId"] = saved;
         return answer;
       }},
      {"delete",
       [](action_input& in) {
         auto m = open_space(in);
         domain::delete_task(in.c, m, id(in.body, "id"));
         return changed(in, m);
       }},
      {"comment",
       [](action_input& in) {
         auto m = open_space(in);
         domain::add_comment(in.c, m, id(in.body, "task"), text(in.body, "body"));
         return changed(in, m);
       }},
      {"upload-attachment",
       [](action_input& in) {
         auto m = open_space(in);
         auto& file = file_field(in.files, "file");
         domain::add_attachment(in.c, m, id(in.body, "task"), file.file_name.value_or("attachment"), file.data);
         return changed(in, m);
       }},
      {"download-attachment",
       [](action_input& in) {
         auto m = open_space(in);
         return json{{"url", domain::download_url(in.c, m, id(in.body, "task"), id(in.body, "attachment"))}};
       }},
      {"delete-attachment",
       [](action_input& in) {
         auto m = open_space(in);
         domain::delete_attachment(in.c, m, id(in.body, "task"), id(in.body, "attachment"));
         return changed(in, m);
       }},
      {"save-avatar",
       [](action_input& in) {
         auto m = open_space(in);
         domain::set_avatar_seed(in.c, me(in), text(in.body, "seed"));
         return person_changed(in, m);
       }},
      {"upload-avatar",
       [](action_input& in) {
         auto m = open_space(in);
         if (!in.ready.avatar_thumbnail) fail(500, "Something went wrong on the server. Please try again.");
         domain::set_avatar_photo(in.c, me(in), *in.ready.avatar_thumbnail);
         return person_changed(in, m);
       }},
      {"reset-avatar",
       [](action_input& in) {
         auto m = open_space(in);
         domain::reset_avatar(in.c, me(in));
         return person_changed(in, m);
       }},
      {"github-repositories",
       [](action_input& in) {
         auto request = git::check_listing(in.c, open_space(in), in.body);
         auto* service = in.c.git;
         auto& db = in.c.db;
         auto now = in.c.now;
         in.after_commit = [service, &db, request, now] { return git::list_github(*service, db, request, now); };
         return json::object();
       }},
      {"link-github",
       [](action_input& in) {
         auto m = open_space(in);
         auto page = opt_id(in.body, "page").value_or(1);
         git::link_github(in.c, m, id(in.body, "project"), id(in.body, "installation"), id(in.body, "githubId"), page);
         return changed(in, m);
       }},
      {"connect",
       [](action_input& in) {
         return git::connect(in.c, open_space(in), in.body);
       }},
      {"retry",
       [](action_input& in) {
         auto m = open_space(in);
         git::retry(in.c, m, id(in.body, "id"), text(in.body, "kind"));
         return changed(in, m);
       }},
      {"channel", [](action_input& in) { return live::authorize_channel(in.c, *in.who, in.body); }},
  };
  return actions;
}

}  // namespace

json answer_afresh(const std::string& name, domain::context& c, std::int64_t user) {
  if (name == "devices") return json{{"devices", domain::list_devices(c, user)}};
  return json::object();
}

bool is_known_action(const std::string& name) { return table().count(name) > 0; }
bool is_upload_action(const std::string& name) { return name == "upload-attachment" || name == "upload-avatar"; }
bool needs_preparing(const std::string& name) { return name == "upload-avatar"; }

void check_before_preparing(const std::string& name, const settings& cfg, const std::vector<form_part>& files) {
  if (name == "upload-avatar") domain::check_avatar(cfg, file_field(files, "avatar").data);
}

prepared_input prepare_action(const std::string& name, const settings& cfg, const std::vector<form_part>& files,
                              const media::thumbnailer& pictures) {
  prepared_input ready;
  if (name == "upload-avatar") {
    auto& photo = file_field(files, "avatar").data;
    ready.avatar_thumbnail = domain::avatar_thumbnail(pictures, photo, domain::check_avatar(cfg, photo));
  }
  return ready;
}

// `channel` takes the write lock although it writes nothing: a removal then
// commits either before its membership check or after its claim on the socket.
bool is_read_only_action(const std::string& name) {
  return name == "state" || name == "download-attachment" || name == "github-repositories";
}
bool needs_sign_in(const std::string& name) { return name != "login" && name != "refresh"; }

json run_action(const std::string& name, action_input& in) {
  auto it = table().find(name);
  if (it == table().end()) fail(404, "Unknown action " + name + ".");
  if (needs_sign_in(name) && !in.who) fail(401, "Please sign in.");
  return it->second(in);
}

}  // namespace orbilo::api
