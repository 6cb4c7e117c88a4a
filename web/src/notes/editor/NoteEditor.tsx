// The source editor of a note: CodeMirror with Markdown, front matter read as
// YAML, code blocks highlighted in their own languages (loaded when a block
// first names one).
import { markdown } from "@codemirror/lang-markdown";
import { yamlFrontmatter } from "@codemirror/lang-yaml";
import { languages } from "@codemirror/language-data";
import { Annotation, EditorState } from "@codemirror/state";
import { minimalSetup } from "codemirror";
import { EditorView } from "@codemirror/view";
import { useEffect, useRef } from "react";
import { editorLook } from "./editorLook";

type Props = {
  /** A new key starts a fresh document, so undo never brings back another note's text. */
  docKey: string;
  value: string;
  onChange: (text: string) => void;
};

// Marks the changes that come from the view's own state, which must not count as typing.
const fromView = Annotation.define<boolean>();

export function NoteEditor({ docKey, value, onChange }: Props) {
  const host = useRef<HTMLDivElement>(null);
  const view = useRef<EditorView | null>(null);
  const changed = useRef(onChange);
  changed.current = onChange;

  const freshState = (doc: string) =>
    EditorState.create({
      doc,
      extensions: [
        minimalSetup,
        yamlFrontmatter({ content: markdown({ codeLanguages: languages }) }),
        EditorView.lineWrapping,
        editorLook,
        EditorView.updateListener.of((update) => {
          if (update.docChanged && !update.transactions.some((t) => t.annotation(fromView))) {
            changed.current(update.state.doc.toString());
          }
        }),
      ],
    });

  useEffect(() => {
    const editor = new EditorView({ parent: host.current! });
    view.current = editor;
    return () => {
      editor.destroy();
      view.current = null;
    };
  }, []);

  // Only another note starts a fresh document; a new text of the same note is
  // handed over as one change by the next effect.
  useEffect(() => {
    view.current?.setState(freshState(value));
  }, [docKey]);

  useEffect(() => {
    const editor = view.current;
    if (!editor || editor.state.doc.toString() === value) return;
    editor.dispatch({ changes: { from: 0, to: editor.state.doc.length, insert: value }, annotations: fromView.of(true) });
  }, [value]);

  return <div className="note-editor" ref={host} />;
}
