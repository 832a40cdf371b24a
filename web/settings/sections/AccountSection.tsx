import { useCallback, useEffect, useState } from "react";
import { authClient, revalidateSession, useSessionState } from "../../account/pageAccount";
import { useSignOut } from "../../account/useSignOut";
import { DeleteAccountButton } from "../../account/screens/DeleteAccountButton";
import { useFeedback } from "../../ui/feedback/FeedbackProvider";
import { Switch } from "../../ui/kit/Switch";
import { useWorkspace } from "../../workspace/workspaceContext";
import {
  Avatar,
  Group,
  Row,
  SectionHeader,
  SettingsButton,
  SettingsInput,
  ValueText,
} from "../kit/SettingsKit";
import { UsernameRow } from "./UsernameRow";
import {
  emailProblem,
  lastActiveLabel,
  newPasswordProblem,
  signInMethodNames,
  toDeviceRows,
  type DeviceRow,
  type SessionRecord,
} from "./accountRules";

function messageOf(error: unknown, fallback: string): string {
  if (error && typeof error === "object" && "message" in error) {
    const message = (error as { message?: unknown }).message;
    if (typeof message === "string" && message) return message;
  }
  return fallback;
}

function NameRow({ saved, email }: { saved: string; email: string }) {
  const { toast } = useFeedback();
  const [typed, setTyped] = useState(saved);
  const [saving, setSaving] = useState(false);
  useEffect(() => setTyped(saved), [saved]);
  const save = async () => {
    const name = typed.trim();
    if (name === "") {
      setTyped(saved);
      return;
    }
    if (name === saved || saving) return;
    setSaving(true);
    try {
      const { error } = await authClient().updateUser({ name });
      if (error) throw error;
      await revalidateSession();
      toast("Name saved");
    } catch (error) {
      toast(`Could not save your name: ${messageOf(error, "Network error")}`);
      setTyped(saved);
    } finally {
      setSaving(false);
    }
  };
  return (
    <Row id="name" leading={<Avatar name={typed.trim() || email} />}>
      <SettingsInput
        aria-label="Name"
        placeholder="Your name"
        value={typed}
        disabled={saving}
        onChange={(event) => setTyped(event.target.value)}
        onBlur={() => void save()}
        onKeyDown={(event) => {
          if (event.key === "Enter") void save();
        }}
      />
    </Row>
  );
}

function EmailRow({ email }: { email: string }) {
  const { confirm, toast } = useFeedback();
  const change = () =>
    confirm({
      title: "Change email",
      body: "We send a link to the new address. Your email changes when you open it.",
      field: { placeholder: "New email", autoComplete: "email", testID: "new-email" },
      confirmLabel: "Send link",
      onConfirm: async (typed) => {
        const problem = emailProblem(typed, email);
        if (problem) return problem;
        const { error } = await authClient().changeEmail({
          newEmail: typed.trim(),
          callbackURL: "/",
        });
        if (error) return messageOf(error, "Could not change the email. Try again.");
        toast("Check your inbox for the link");
      },
    });
  return (
    <Row id="email">
      <ValueText>{email}</ValueText>
      <SettingsButton label="Change…" onPress={() => void change()} />
    </Row>
  );
}

function SecurityRows({ email }: { email: string }) {
  const { confirm, toast } = useFeedback();
  const [providers, setProviders] = useState<string[] | null>(null);
  const { status, signOut: leave } = useWorkspace();
  const { signOut, busy } = useSignOut(status.pending, leave);
  useEffect(() => {
    let live = true;
    authClient()
      .listAccounts()
      .then(({ data }) => live && setProviders((data ?? []).map((account) => account.providerId)))
      .catch(() => live && setProviders([]));
    return () => {
      live = false;
    };
  }, []);
  const hasPassword = providers?.includes("credential") ?? true;

  const changePassword = () =>
    confirm({
      title: "Change password",
      fields: [
        {
          name: "current",
          placeholder: "Current password",
          secure: true,
          autoComplete: "current-password",
        },
        { name: "next", placeholder: "New password", secure: true, autoComplete: "new-password" },
        {
          name: "repeat",
          placeholder: "Repeat the new password",
          secure: true,
          autoComplete: "new-password",
        },
      ],
      checkbox: { label: "Sign out other devices", initial: true },
      confirmLabel: "Change password",
      onSubmit: async ({ values, checked }) => {
        const problem = newPasswordProblem(values.next ?? "", values.repeat ?? "");
        if (problem) return problem;
        const { error } = await authClient().changePassword({
          currentPassword: values.current ?? "",
          newPassword: values.next ?? "",
          // The library's own revoke replaces this device's sign-in too; the server's ends only
          // the others.
          revokeOtherSessions: false,
        });
        if (error) {
          return /invalid password/i.test(error.message ?? "") || error.code === "INVALID_PASSWORD"
            ? "The current password is wrong."
            : messageOf(error, "Could not change the password. Try again.");
        }
        const signedOut = checked ? await authClient().revokeOtherSessions() : null;
        toast(
          signedOut?.error
            ? "Password changed. Could not sign out the other devices."
            : "Password changed",
        );
      },
    });

  const setPassword = async () => {
    const { error } = await authClient().requestPasswordReset({
      email,
      redirectTo: "/reset-password",
    });
    toast(
      error
        ? "Could not send the link. Try again."
        : "Check your inbox for a link to set a password",
    );
  };

  return (
    <>
      <Row id="sign-in-methods">
        <ValueText>{signInMethodNames(providers)}</ValueText>
      </Row>
      {hasPassword ? (
        <Row id="password">
          <SettingsButton label="Change password" onPress={() => void changePassword()} />
        </Row>
      ) : (
        <Row
          id="password"
          label="Set a password"
          description="Sign in with your email and a password too."
        >
          <SettingsButton label="Set a password" onPress={() => void setPassword()} />
        </Row>
      )}
      <Row id="sign-out">
        <SettingsButton label="Sign out" disabled={busy} onPress={() => void signOut()} />
      </Row>
    </>
  );
}

function EmailNotificationsRow() {
  const { transport } = useWorkspace();
  const { toast } = useFeedback();
  const [on, setOn] = useState<boolean | null>(null);
  useEffect(() => {
    let live = true;
    transport
      .getNotificationSettings()
      .then((settings) => live && setOn(settings.emailEnabled))
      .catch(() => live && setOn(null));
    return () => {
      live = false;
    };
  }, [transport]);
  const change = async (next: boolean) => {
    const before = on;
    setOn(next);
    try {
      await transport.setNotificationSettings({ emailEnabled: next });
    } catch {
      setOn(before);
      toast("Could not save the setting. Try again.");
    }
  };
  return (
    <Row id="email-notifications">
      <Switch
        aria-label="Email notifications"
        checked={on ?? false}
        disabled={on === null}
        onCheckedChange={(next) => void change(next)}
      />
    </Row>
  );
}

function DevicesGroup() {
  const { toast } = useFeedback();
  const [rows, setRows] = useState<DeviceRow[] | null>(null);
  const [failed, setFailed] = useState(false);
  const load = useCallback(async () => {
    try {
      const [list, current] = await Promise.all([
        authClient().listSessions(),
        authClient().getSession(),
      ]);
      if (list.error) throw list.error;
      setRows(toDeviceRows((list.data ?? []) as SessionRecord[], current.data?.session.id ?? null));
      setFailed(false);
    } catch {
      setFailed(true);
    }
  }, []);
  useEffect(() => void load(), [load]);

  const revoke = async (row: DeviceRow) => {
    const { error } = await authClient().revokeSession({ token: row.token });
    if (error && error.status !== 404) toast("Could not sign out that device. Try again.");
    await load();
  };
  const revokeOthers = async () => {
    const { error } = await authClient().revokeOtherSessions();
    if (error) toast("Could not sign out the other devices. Try again.");
    await load();
  };
  const now = new Date();
  const others = rows?.filter((row) => !row.current) ?? [];

  return (
    <Group title="Devices" testId="settings-devices">
      <Row
        id="devices"
        description={
          failed
            ? "The devices need a connection to load. Try again when you are online."
            : undefined
        }
      >
        {others.length > 1 && (
          <SettingsButton label="Sign out all others" onPress={() => void revokeOthers()} />
        )}
      </Row>
      {rows === null && !failed && <Row description="Loading…" />}
      {rows?.map((row) => (
        <Row key={row.id} label={row.label} description={lastActiveLabel(row, now)}>
          {!row.current && (
            <SettingsButton
              label="Sign out"
              ariaLabel={`Sign out ${row.label}`}
              onPress={() => void revoke(row)}
            />
          )}
        </Row>
      ))}
    </Group>
  );
}

/** The user's profile, sign-in, devices and the account itself. */
export function AccountSection() {
  const session = useSessionState();
  const { email: workspaceEmail } = useWorkspace();
  const user = session.status === "signed-in" ? session.user : null;
  const email = user?.email ?? workspaceEmail;
  return (
    <>
      <SectionHeader section="account" />
      <Group title="Profile">
        <NameRow saved={user?.name ?? ""} email={email} />
        <UsernameRow />
        <EmailRow email={email} />
      </Group>
      <Group title="Security">
        <SecurityRows email={email} />
      </Group>
      <Group title="Notifications">
        <EmailNotificationsRow />
      </Group>
      <DevicesGroup />
      <Group title="Danger zone" danger>
        <Row id="delete-account" danger>
          <DeleteAccountButton />
        </Row>
      </Group>
    </>
  );
}
