/*
 * Tests notices from cleaning their ids to queueing what the user pressed, with no bus involved.
 * Host registers the commands on a NoticeService whose center only records, so a shown notice
 * passes through the command table and ends in `posted`. Answers go the other way: a test calls
 * respond() with a notice id and an action key, and then drains the queued clicks or actions as
 * JSON. A notice has to be shown before it is answered, because its page and reminder ids come
 * from that call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/notices/notice_commands.h"
#include "services/notices/notice_rules.h"
#include "services/notices/notice_service.h"

namespace pagewell::services {
namespace {

// Characters that are not allowed are dropped, not refused. Reminder ids may keep an underscore
// and page ids may not: `r_1.2-x` becomes `r12-x` as a page and `r_12-x` as a reminder.
TEST(NoticeIds, keep_only_the_allowed_characters_and_at_most_64) {
  struct Row {
    std::string given;
    std::optional<std::string> page;
    std::optional<std::string> reminder;
  };
  // With a slash in front, the result is still 64 letters, so the cut comes after the cleaning;
  // cutting first would leave 63.
  const std::string hundred(100, 'a');
  // An id with nothing left is nullopt, not an empty string. `é/ ._` leaves no page id, but `_` as
  // a reminder id.
  const Row rows[] = {
      {"a/b c_d", "abcd", "abc_d"},
      {"r_1.2-x", "r12-x", "r_12-x"},
      {hundred, hundred.substr(0, 64), hundred.substr(0, 64)},
      {"/" + hundred, hundred.substr(0, 64), hundred.substr(0, 64)},
      {"é/ ._", std::nullopt, "_"},
      {"", std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(clean_page_id(row.given), row.page) << row.given;
    EXPECT_EQ(clean_reminder_id(row.given), row.reminder) << row.given;
  }
}

TEST(NoticeIds, carry_a_reminder_only_with_a_page_and_a_notification_only_with_both) {
  EXPECT_EQ(notice_user_info("p/1", "r.1", "n_1"), (NoticeUserInfo{"p1", "r1", "n_1"}));
  // The notification id is valid in itself but is dropped, because there is no reminder for it to
  // belong to.
  NoticeUserInfo no_reminder = notice_user_info("p1", std::nullopt, "n1");
  EXPECT_EQ(no_reminder, (NoticeUserInfo{"p1", std::nullopt, std::nullopt}));
  EXPECT_FALSE(no_reminder.is_reminder());
  // The page id cleans to nothing, and the other two go with it.
  EXPECT_EQ(notice_user_info("//", "r1", "n1"), NoticeUserInfo{});
}

TEST(NoticeRequest, needs_id_title_and_body_as_strings) {
  // A null `reminderId` counts as absent, not as a wrong type.
  auto read = read_notice_request({{"id", "n1"},
                                   {"title", "Reminder"},
                                   {"body", "Call"},
                                   {"pageId", "p1"},
                                   {"reminderId", nullptr}});
  ASSERT_TRUE(std::holds_alternative<NoticeRequest>(read));
  EXPECT_EQ(std::get<NoticeRequest>(read).info, (NoticeUserInfo{"p1", std::nullopt, std::nullopt}));
  // A missing title and a title that is a number are both errors. So is a page id of the wrong
  // type, although that field may be left out.
  for (const nlohmann::json& args :
       {nlohmann::json{{"id", "n1"}, {"body", "b"}},
        nlohmann::json{{"id", "n1"}, {"title", 3}, {"body", "b"}},
        nlohmann::json{{"id", "n1"}, {"title", "t"}, {"body", "b"}, {"pageId", 7}}}) {
    EXPECT_TRUE(std::holds_alternative<CommandError>(read_notice_request(args))) << args.dump();
  }
}

// A center that answers as told and records what it was asked to post.
class RecordingCenter final : public NoticeCenter {
 public:
  // The flag and the list stay with the Host, because the service owns the center and the tests
  // still need to reach them. Both must outlive the center.
  explicit RecordingCenter(bool* server_up, std::vector<NoticeRequest>* posted)
      : server_up_(server_up), posted_(posted) {}
  // Read anew on each call, so a test can take the server down and bring it back under the same
  // service.
  bool authorised() override { return *server_up_; }
  void post(const NoticeRequest& request) override { posted_->push_back(request); }

 private:
  bool* server_up_;
  std::vector<NoticeRequest>* posted_;
};

// The center and the hooks point into this object, so it must not be copied or moved. What they
// point at is declared before the table and the service, and so is destroyed after them.
struct Host {
  bool server_up = true;
  std::vector<NoticeRequest> posted;
  int shown_main = 0;
  std::vector<std::string> events;
  CommandTable table;
  std::shared_ptr<NoticeService> service;

  explicit Host(bool installed = true) {
    service = NoticeService::create(
        [this](NoticeCenterEvents) {
          // The events argument goes unused: tests play the user by calling respond() on the
          // service.
          return std::make_unique<RecordingCenter>(&server_up, &posted);
        },
        installed,
        NoticeWindows{[this] { ++shown_main; },
                      [this](std::string_view event) { events.emplace_back(event); }});
    register_notice_commands(table, service);
  }

  CommandAnswer call(const std::string& name, nlohmann::json args = nlohmann::json::object(),
                     std::string window = "main") {
    CommandCall call{name, std::move(args), {}, {}, std::move(window)};
    // The name must be a registered one, as the result of find is used directly.
    return table.find(name)->body(call);
  }

  // Expects a null answer in every case: a notice that is not posted, such as one for the notch
  // window, is no error for the caller.
  void show(const std::string& id, nlohmann::json ids = nlohmann::json::object(),
            std::string window = "main") {
    ids["id"] = id;
    ids["title"] = "Reminder";
    ids["body"] = "Call the bank";
    EXPECT_EQ(std::get<nlohmann::json>(call("system_notice_show", ids, std::move(window))),
              nullptr);
  }

  // Empties the queue it reads, so a second call gives an empty array.
  nlohmann::json drain(const std::string& name) { return std::get<nlohmann::json>(call(name)); }
};

TEST(NoticeService, posts_only_for_main_from_an_installed_run_with_a_server) {
  Host host;
  // Each of the three notices here fails one condition only: the window, the server, or the
  // installed run.
  host.show("from-notch", {{"pageId", "p1"}}, "notch");
  host.server_up = false;
  host.show("no-server", {{"pageId", "p1"}});
  Host build_folder(false);
  build_folder.show("n1", {{"pageId", "p1"}});
  EXPECT_TRUE(host.posted.empty());
  EXPECT_TRUE(build_folder.posted.empty());

  host.server_up = true;
  host.show("n1", {{"pageId", "p1"}, {"reminderId", "r1"}});
  // One entry shows both that this notice went out and that the refused ones were not kept for
  // later.
  ASSERT_EQ(host.posted.size(), 1u);
  EXPECT_TRUE(host.posted[0].info.is_reminder());
}

TEST(NoticeService, queues_clicks_in_order_and_shows_main_even_without_a_page) {
  Host host;
  host.show("a", {{"pageId", "A"}});
  host.show("b", {{"pageId", "B"}});
  host.show("none");
  host.service->respond("none", "default");
  EXPECT_EQ(host.shown_main, 1);
  // With no page there is nothing to open, so main is shown without an event.
  EXPECT_TRUE(host.events.empty());

  host.service->respond("a", "default");
  host.service->respond("b", "default");
  // Not a key that the service acts on: main stays at 3 showings, one for `none` and one each for
  // `a` and `b`, and no event is added.
  host.service->respond("b", "closed");
  EXPECT_EQ(host.shown_main, 3);
  EXPECT_EQ(host.events,
            (std::vector<std::string>{"desktop://notice-click", "desktop://notice-click"}));
  EXPECT_EQ(host.drain("system_notice_clicks"), nlohmann::json({"A", "B"}));
  EXPECT_EQ(host.drain("system_notice_clicks"), nlohmann::json::array());
}

TEST(NoticeService, queues_snoozes_of_reminders_without_raising_main) {
  Host host;
  host.show("n1", {{"pageId", "p1"}, {"reminderId", "r1"}, {"notificationId", "n1"}});
  host.show("n2", {{"pageId", "p2"}, {"reminderId", "r2"}});
  // Has a notification id but no reminder id, so it is not a reminder and its snooze below is
  // ignored.
  host.show("plain", {{"pageId", "p3"}, {"notificationId", "n3"}});
  host.service->respond("n1", "snooze-hour");
  host.service->respond("n2", "snooze-tomorrow");
  host.service->respond("plain", "snooze-hour");
  host.service->forget("n1");
  // The same answer counted before forget() and does not now. Of the four snoozes only the first
  // two leave an event.
  host.service->respond("n1", "snooze-hour");
  EXPECT_EQ(host.shown_main, 0);
  EXPECT_EQ(host.events,
            (std::vector<std::string>{"desktop://notice-action", "desktop://notice-action"}));
  // Comparing text works because nlohmann::json keeps object keys sorted. The second notice was
  // shown without a notification id, which appears as null and is not left out.
  EXPECT_EQ(
      host.drain("system_notice_actions").dump(),
      R"([{"action":"snooze-hour","notificationId":"n1","pageId":"p1","reminderId":"r1"},)"
      R"({"action":"snooze-tomorrow","notificationId":null,"pageId":"p2","reminderId":"r2"}])");
  EXPECT_EQ(host.drain("system_notice_actions"), nlohmann::json::array());
}

}  // namespace
}  // namespace pagewell::services
