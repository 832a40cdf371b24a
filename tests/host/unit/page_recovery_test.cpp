#include "core/page_recovery.h"

#include <gtest/gtest.h>

namespace pagewell {
namespace {

TEST(PageProcessRecovery, reloads_once_then_shows_the_message_until_the_person_reloads) {
  PageProcessRecovery recovery;
  EXPECT_EQ(recovery.process_ended(), PageRecovery::Reload);
  EXPECT_EQ(recovery.process_ended(), PageRecovery::ShowMessage);
  EXPECT_EQ(recovery.process_ended(), PageRecovery::ShowMessage);

  recovery.reloaded_by_person();
  EXPECT_EQ(recovery.process_ended(), PageRecovery::Reload);
  EXPECT_EQ(recovery.process_ended(), PageRecovery::ShowMessage);
}

}  // namespace
}  // namespace pagewell
