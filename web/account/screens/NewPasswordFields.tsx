import { Input } from "../../ui/kit/Input";
import { Field } from "./formParts";

/** A new password typed twice, as sign-up and the password reset ask for it. */
export function NewPasswordFields({
  idPrefix,
  labels,
  password,
  repeat,
  disabled,
  onPasswordChange,
  onRepeatChange,
}: {
  idPrefix: string;
  labels: { password: string; repeat: string };
  password: string;
  repeat: string;
  disabled: boolean;
  onPasswordChange: (value: string) => void;
  onRepeatChange: (value: string) => void;
}) {
  const fields = [
    {
      id: `${idPrefix}-password`,
      label: labels.password,
      value: password,
      onChange: onPasswordChange,
    },
    { id: `${idPrefix}-repeat`, label: labels.repeat, value: repeat, onChange: onRepeatChange },
  ];
  return (
    <>
      {fields.map((field) => (
        <Field key={field.id} id={field.id} label={field.label}>
          <Input
            id={field.id}
            type="password"
            autoComplete="new-password"
            value={field.value}
            disabled={disabled}
            onChange={(event) => field.onChange(event.target.value)}
          />
        </Field>
      ))}
    </>
  );
}
