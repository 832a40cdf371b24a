import type { ReactNode } from "react";
import type { SessionUser } from "../sync/session/sessionTypes";
import { AppShell } from "./app/AppShell";
import { LandingShell } from "./LandingShell";
import { SafetyProvider } from "../collab/safety/SafetyProvider";
import { ShareProvider } from "../collab/sharing/ShareProvider";
import { NotificationsProvider } from "../notifications/NotificationsProvider";
import { VersionHistoryProvider } from "../page/versions/VersionHistoryProvider";
import { TabsProvider } from "../navigation/tabs/TabsProvider";
import { CommandRegistryProvider } from "../workspace/commands/CommandRegistryProvider";
import { ShortcutSheetProvider } from "../navigation/shortcuts/sheet/ShortcutSheetProvider";
import { AppCommands } from "../navigation/commands/AppCommands";
import { InboxServices } from "../inbox/InboxServices";
import { AdminServices } from "../admin/AdminServices";
import { TemplateServices } from "../page/templates/TemplateServices";
import { QuickSwitcherProvider } from "../navigation/switcher/QuickSwitcherProvider";
import { SettingsProvider } from "../settings/SettingsProvider";
import { PageWorkspaceProvider } from "./session/PageWorkspaceProvider";
import { CenteredSpinner } from "../ui/kit/Spinner";
import { CommentLinkFocus } from "./commentLinkFocus";

/** The providers of the signed-in app, outermost first, around the shell and the route's screen. */
export function SignedInStack({ user, children }: { user: SessionUser; children: ReactNode }) {
  return (
    <PageWorkspaceProvider userId={user.userId} email={user.email} fallback={<CenteredSpinner />}>
      <TabsProvider>
        <VersionHistoryProvider>
          <CommandRegistryProvider>
            <ShortcutSheetProvider>
              <QuickSwitcherProvider>
                {/* Outside the settings window, whose People section offers blocking too. */}
                <SafetyProvider>
                  <SettingsProvider>
                    <AppCommands />
                    <InboxServices />
                    <AdminServices userId={user.userId} />
                    <TemplateServices />
                    <ShareProvider>
                      <NotificationsProvider>
                        <CommentLinkFocus />
                        <LandingShell>
                          <AppShell>{children}</AppShell>
                        </LandingShell>
                      </NotificationsProvider>
                    </ShareProvider>
                  </SettingsProvider>
                </SafetyProvider>
              </QuickSwitcherProvider>
            </ShortcutSheetProvider>
          </CommandRegistryProvider>
        </VersionHistoryProvider>
      </TabsProvider>
    </PageWorkspaceProvider>
  );
}
