// A module exports what it defines. A name passed on through another module hides where it lives,
// and after a split it keeps old importers working against a file that no longer owns the name, so
// each importer names the defining module itself. A module that deliberately wraps another and
// offers the pair as one surface says so with an eslint-disable comment and its reason.

function isImported(scope, name) {
  for (let at = scope; at; at = at.upper) {
    const variable = at.set.get(name);
    if (variable) return variable.defs.some((def) => def.type === "ImportBinding");
  }
  return false;
}

/** Refuses `export … from`, `export *` and `export { name }` of an imported name. */
const noReexport = {
  meta: {
    type: "problem",
    docs: { description: "Import a name from the module that defines it, not through another." },
    messages: {
      reexport: "Import {{name}} from the module that defines it instead of exporting it here.",
    },
    schema: [],
  },
  create(context) {
    const report = (node, name) => context.report({ node, messageId: "reexport", data: { name } });
    return {
      ExportAllDeclaration(node) {
        report(node, `"${node.source.value}"`);
      },
      ExportNamedDeclaration(node) {
        if (node.declaration) return;
        const scope = context.sourceCode.getScope(node);
        for (const specifier of node.specifiers) {
          if (node.source || isImported(scope, specifier.local.name)) {
            // On the statement, so one disable comment above it covers every name it passes on.
            report(node, specifier.local.name);
          }
        }
      },
    };
  },
};

export const reexportPlugin = { rules: { "no-reexport": noReexport } };
