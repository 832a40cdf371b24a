/*
 * Runs the start-up move offer with the Linux platform parts, giving them the configuration folder
 * for this program's identifier.
 */
#include "services/move_offer.h"

#include <glib.h>

#include "services/linux/move_platform.h"

namespace pagewell {

void offer_move_to_applications(const AppContext& context) {
  std::filesystem::path config_folder =
      std::filesystem::path(g_get_user_config_dir()) / context.identity.identifier;
  services::offer_move_to_applications(services::linux_move_platform(config_folder));
}

}  // namespace pagewell
