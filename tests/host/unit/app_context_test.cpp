#include "core/app_context.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "core/embedded_web_assets.h"

namespace pagewell {
namespace {

class AppContextTest : public testing::Test {
 protected:
  AppContext context = build_app_context(embedded_web_assets());
};

TEST_F(AppContextTest, carries_the_application_identity_and_the_products_one_version) {
  // The web client and the server read the same field, so About shows one version everywhere.
  std::ifstream package(PAGEWELL_ROOT_PACKAGE_JSON);
  ASSERT_TRUE(package) << PAGEWELL_ROOT_PACKAGE_JSON;
  std::string product_version = nlohmann::json::parse(package).at("version");
  EXPECT_EQ(context.identity.product_name, "Pagewell");
  EXPECT_EQ(context.identity.version, product_version);
  EXPECT_EQ(context.identity.identifier, "com.kestrix.pagewell.desktop");
  EXPECT_EQ(context.package.name, "Pagewell");
  EXPECT_EQ(context.package.version, parse_semver(product_version));
  EXPECT_TRUE(context.package.authors.empty());
  EXPECT_EQ(context.package.package_name, "pagewell-desktop");
}

TEST_F(AppContextTest, lists_only_the_main_window_built_hidden_by_setup) {
  ASSERT_EQ(context.windows.size(), 1u);
  const WindowConfig* main = find_window_config(context, "main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(find_window_config(context, "notch"), nullptr);
  EXPECT_FALSE(main->create);
  EXPECT_EQ(main->url, "index.html");
  EXPECT_EQ(main->width, 1280);
  EXPECT_EQ(main->height, 820);
  EXPECT_EQ(main->min_width, 800);
  EXPECT_EQ(main->min_height, 480);
  EXPECT_FALSE(main->max_width.has_value());
  EXPECT_FALSE(main->x.has_value());
  EXPECT_TRUE(main->center);
  EXPECT_FALSE(main->visible);
  EXPECT_FALSE(main->drag_drop_enabled);
  EXPECT_EQ(main->title, "Pagewell");
  EXPECT_EQ(main->title_bar_style, TitleBarStyle::Overlay);
  EXPECT_TRUE(main->hidden_title);
  ASSERT_TRUE(main->traffic_light_position.has_value());
  EXPECT_EQ(main->traffic_light_position->x, 18);
  EXPECT_EQ(main->traffic_light_position->y, 22);
  EXPECT_TRUE(main->resizable && main->maximizable && main->minimizable && main->closable);
  EXPECT_TRUE(main->focus && main->decorations && main->shadow);
  EXPECT_FALSE(main->fullscreen || main->maximized || main->transparent || main->always_on_top);
  EXPECT_FALSE(main->incognito || main->javascript_disabled || main->use_https_scheme);
  EXPECT_FALSE(main->user_agent.has_value() || main->theme.has_value() ||
               main->devtools.has_value());
}

TEST_F(AppContextTest, configures_exactly_the_deep_link_and_updater_plugins) {
  ASSERT_EQ(context.plugins.size(), 2u);
  EXPECT_EQ(context.plugins.at("deep-link"),
            nlohmann::json::parse(R"({"desktop":{"schemes":["pagewell"]}})"));
  const nlohmann::json& updater = context.plugins.at("updater");
  ASSERT_EQ(updater.size(), 2u);
  ASSERT_EQ(updater.at("endpoints").size(), 1u);
  std::string endpoint = updater.at("endpoints").at(0);
  EXPECT_TRUE(endpoint.starts_with("https://")) << endpoint;
  EXPECT_TRUE(endpoint.ends_with("/latest.json")) << endpoint;
  std::string pubkey = updater.at("pubkey");
  EXPECT_EQ(pubkey.size(), 152u);
  // base64 of "untrusted comment: minisign public key "
  EXPECT_TRUE(pubkey.starts_with("dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkg")) << pubkey;
}

TEST_F(AppContextTest, sets_no_content_security_policy_and_embeds_the_web_client) {
  EXPECT_FALSE(context.security.content_security_policy.has_value());
  EXPECT_EQ(context.build.frontend_dist, "../web-dist");
  EXPECT_FALSE(context.build.dev_url.has_value());
  EXPECT_EQ(context.assets.assets.data(), embedded_web_assets().assets.data());
  EXPECT_EQ(context.assets.script_hashes.size(), embedded_web_assets().script_hashes.size());
}

TEST_F(AppContextTest, holds_the_default_window_icon_as_32_by_32_rgba) {
  EXPECT_EQ(context.default_window_icon.width, 32u);
  EXPECT_EQ(context.default_window_icon.height, 32u);
  ASSERT_EQ(context.default_window_icon.rgba.size(), 4096u);
  // The icon's corners are transparent and its middle is opaque.
  EXPECT_EQ(context.default_window_icon.rgba[3], 0);
  EXPECT_EQ(context.default_window_icon.rgba[(16 * 32 + 16) * 4 + 3], 255);
  EXPECT_EQ(context.packaging.icons.front(), "icons/32x32.png");
}

}  // namespace
}  // namespace pagewell
