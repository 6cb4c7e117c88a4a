// A generated vault of help-style notes in a dozen languages and scripts,
// the same for the same seed: headings, sentences with inline code, embeds
// of icons and recordings, bare links to headings, a footer every note of a
// language repeats, a sentence repeated within a note, list items, and
// people, companies and projects named in sentences, links and front
// matter. Benchmarks and checks write it into a folder of their own.
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";

const LANGUAGES = {
  en: {
    headings: ["Overview", "Settings", "Version history", "Troubleshooting", "Keyboard shortcuts"],
    sentences: [
      "The sync service keeps every version of note {n} for twelve months.",
      "Press `Ctrl+P` to open the command palette from anywhere in the app.",
      "Each device keeps its own list of excluded folders for vault {n}.",
      "Vault {n} is a folder of plain text files on your device.",
      "Links to note {n} update themselves when it is renamed.",
      "The graph view shows how note {n} connects to the others.",
      "Use `![[name]]` to embed another note inside the current one.",
    ],
    items: ["Open settings", "Choose a folder", "The app saves every change to disk at once.", "Restart"],
    footer: "This page is part of the help vault and is edited by the community.",
    question: "How do I move my vault to another folder?",
    lead: "The following options are available:",
  },
  de: {
    headings: ["Übersicht", "Einstellungen", "Versionsverlauf"],
    sentences: [
      "Die Synchronisierung von Notiz {n} läuft im Hintergrund weiter.",
      "Drücke `Strg+P`, um die Befehlspalette zu öffnen.",
      "Gerät {n} hat seine eigene Liste ausgeschlossener Ordner.",
      "Tresor {n} ist ein Ordner mit einfachen Textdateien auf deinem Gerät.",
    ],
    items: ["Einstellungen öffnen", "Die App speichert jede Änderung sofort auf der Festplatte."],
    footer: "Diese Seite gehört zur Hilfe und wird von der Gemeinschaft gepflegt.",
    question: "Wie verschiebe ich meinen Tresor?",
    lead: "Folgende Optionen gibt es:",
  },
  fr: {
    headings: ["Aperçu", "Paramètres", "Historique des versions"],
    sentences: [
      "La synchronisation conserve chaque version de la note {n} pendant un an.",
      "Appuyez sur `Ctrl+P` pour ouvrir la palette de commandes.",
      "L'appareil {n} garde sa propre liste de dossiers exclus.",
      "Le coffre {n} est un dossier de fichiers texte sur votre appareil.",
    ],
    items: ["Ouvrir les paramètres", "L'application enregistre chaque modification immédiatement."],
    footer: "Cette page fait partie de l'aide et elle est rédigée par la communauté.",
    question: "Comment déplacer mon coffre ?",
    lead: "Les options suivantes sont disponibles :",
  },
  es: {
    headings: ["Resumen", "Ajustes"],
    sentences: [
      "La sincronización guarda cada versión de la nota {n} durante un año.",
      "Pulsa `Ctrl+P` para abrir la paleta de comandos.",
      "El dispositivo {n} tiene su propia lista de carpetas excluidas.",
    ],
    items: ["Abrir ajustes", "La aplicación guarda cada cambio en el disco al instante."],
    footer: "Esta página forma parte de la ayuda y la escribe la comunidad.",
    question: "¿Cómo muevo mi bóveda?",
    lead: "Estas son las opciones:",
  },
  ru: {
    headings: ["Обзор", "Настройки", "История версий"],
    sentences: [
      "Синхронизация хранит каждую версию заметки {n} в течение года.",
      "Нажмите `Ctrl+P`, чтобы открыть палитру команд.",
      "Вы можете изменить настройки хранилища {n} в любое время.",
      "Хранилище {n} — это папка с текстовыми файлами на вашем устройстве.",
    ],
    items: ["Открыть настройки", "Приложение сразу сохраняет каждое изменение на диск."],
    footer: "Эта страница входит в справку и поддерживается сообществом.",
    question: "Как перенести хранилище?",
    lead: "Доступны следующие параметры:",
  },
  zh: {
    headings: ["概述", "设置", "版本历史"],
    sentences: [
      "同步服务会将笔记{n}的每个版本保存十二个月。",
      "按 `Ctrl+P` 打开命令面板，然后输入命令的名称。",
      "设备{n}有自己的排除文件夹列表。",
      "仓库{n}是你设备上的一个纯文本文件夹。",
    ],
    items: ["打开设置", "应用会立即把每次修改保存到磁盘上。"],
    footer: "本页面属于帮助文档，由社区共同维护。",
    question: "如何移动我的仓库？",
    lead: "可用的选项如下：",
  },
  ja: {
    headings: ["概要", "設定"],
    sentences: [
      "同期サービスはノート{n}のすべてのバージョンを一年間保存します。",
      "`Ctrl+P` を押すとコマンドパレットが開きます。",
      "保管庫{n}の設定はいつでも変更できます。",
    ],
    items: ["設定を開く", "アプリはすべての変更をすぐにディスクに保存します。"],
    footer: "このページはヘルプの一部で、コミュニティが編集しています。",
    question: "保管庫を移動するには？",
    lead: "次のオプションがあります：",
  },
  ko: {
    headings: ["개요", "설정"],
    sentences: [
      "동기화 서비스는 노트 {n}의 모든 버전을 일 년 동안 보관합니다.",
      "`Ctrl+P`를 누르면 명령 팔레트가 열립니다.",
      "기기 {n}은 제외할 폴더 목록을 따로 가집니다.",
    ],
    items: ["설정 열기", "앱은 모든 변경 사항을 즉시 디스크에 저장합니다."],
    footer: "이 페이지는 도움말의 일부이며 커뮤니티가 관리합니다.",
    question: "보관소를 어떻게 옮기나요?",
    lead: "다음 옵션을 사용할 수 있습니다:",
  },
  ar: {
    headings: ["نظرة عامة", "الإعدادات"],
    sentences: [
      "تحتفظ خدمة المزامنة بكل نسخة من الملاحظة {n} لمدة عام.",
      "اضغط `Ctrl+P` لفتح لوحة الأوامر.",
      "يمكنك تغيير إعدادات الخزنة {n} في أي وقت من القائمة.",
    ],
    items: ["افتح الإعدادات", "يحفظ التطبيق كل تغيير على القرص فورًا."],
    footer: "هذه الصفحة جزء من المساعدة ويحررها المجتمع.",
    question: "كيف أنقل الخزنة؟",
    lead: "الخيارات المتاحة هي:",
  },
  hi: {
    headings: ["अवलोकन", "सेटिंग्स"],
    sentences: [
      "सिंक सेवा नोट {n} के हर संस्करण को एक साल तक रखती है।",
      "कमांड पैलेट खोलने के लिए `Ctrl+P` दबाएँ।",
    ],
    items: ["सेटिंग्स खोलें", "ऐप हर बदलाव को तुरंत डिस्क पर सहेजता है।"],
    footer: "यह पृष्ठ सहायता का हिस्सा है और समुदाय इसे संपादित करता है।",
    question: "मैं अपना वॉल्ट कैसे ले जाऊँ?",
    lead: "ये विकल्प उपलब्ध हैं:",
  },
  el: {
    headings: ["Επισκόπηση", "Ρυθμίσεις"],
    sentences: [
      "Ο συγχρονισμός κρατά κάθε έκδοση της σημείωσης {n} για έναν χρόνο.",
      "Πατήστε `Ctrl+P` για να ανοίξετε την παλέτα εντολών.",
    ],
    items: ["Άνοιγμα ρυθμίσεων", "Η εφαρμογή αποθηκεύει κάθε αλλαγή αμέσως."],
    footer: "Αυτή η σελίδα ανήκει στη βοήθεια και τη συντηρεί η κοινότητα.",
    question: "Πώς μετακινώ το θησαυροφυλάκιο;",
    lead: "Οι διαθέσιμες επιλογές είναι:",
  },
  th: {
    headings: ["ภาพรวม", "การตั้งค่า"],
    sentences: [
      "บริการซิงค์จะเก็บทุกเวอร์ชันของโน้ต {n} ไว้หนึ่งปี",
      "กด `Ctrl+P` เพื่อเปิดชุดคำสั่ง",
    ],
    items: ["เปิดการตั้งค่า"],
    footer: "หน้านี้เป็นส่วนหนึ่งของความช่วยเหลือและดูแลโดยชุมชน",
    question: "ฉันจะย้ายห้องนิรภัยได้อย่างไร?",
    lead: "ตัวเลือกที่มีดังนี้:",
  },
};

// The people, companies and projects of the vault, and the English
// sentences that name them.
export const PEOPLE = ["Ada Lovelace", "Grace Hopper", "Alan Kay", "Margaret Hamilton", "Douglas Engelbart"];
export const COMPANIES = ["Northwind Labs", "Fabrikam Inc", "Contoso Systems"];
export const PROJECTS = ["Atlas", "Apollo", "Beacon"];
const NAMED = [
  (p, c, j) => `${p} works at ${c} and leads the ${j} project.`,
  (p, c, j) => `The ${j} project was started by ${p} after a talk at ${c}.`,
  (p, c) => `We met ${p} to plan the next release with ${c}.`,
  (p, _c, j) => `[[People/${p}]] reviews the [[Projects/${j}]] roadmap every Friday.`,
];
const EMBEDS = ["![[lucide-cog.svg]]", "![[lucide-search.svg]]", "![[Excerpt from Mother of All Demos (1968).ogg]]", "![[diagram.png]]"];

// A small generator of numbers, so a seed gives the same vault every time.
function random(seed) {
  let state = seed >>> 0 || 1;
  return () => {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    return (state >>> 0) / 4294967296;
  };
}

function noteText(lang, index, total, next) {
  const words = LANGUAGES[lang];
  // Most sentences name the note's own number, so notes differ as real pages
  // do; the rest, the footer above all, repeat across notes.
  const pick = (list) => {
    const chosen = list[Math.floor(next() * list.length)];
    return typeof chosen === "string" ? chosen.replaceAll("{n}", String(index)) : chosen;
  };
  const lines = [];
  const person = pick(PEOPLE);
  const company = pick(COMPANIES);
  const project = pick(PROJECTS);
  if (next() < 0.4) lines.push("---", `tags: [help, ${lang}]`, ...(lang === "en" ? [`people: [${person}]`] : []), "---");
  lines.push(`# ${pick(words.headings)} ${index}`, "");
  for (let section = 0; section < 2 + Math.floor(next() * 3); section += 1) {
    lines.push(`## ${pick(words.headings)}`, "");
    const paragraph = [pick(words.sentences), pick(words.sentences)];
    if (lang === "en" && next() < 0.6) paragraph.push(pick(NAMED)(person, company, project));
    lines.push(paragraph.join(" "), "");
    // Pages link to each other, as a help vault's do: each linked page is
    // an entity of its own, and two in one sentence are related.
    const other = () => `[[${pick(Object.keys(LANGUAGES))}-${String(Math.floor(next() * total)).padStart(4, "0")}]]`;
    if (next() < 0.7) lines.push(`The page ${other()} explains this together with ${other()} and ${other()} in more detail.`, "");
    if (next() < 0.5) lines.push(`Click ${pick(EMBEDS.slice(0, 2))} to open the options.`, "");
    if (next() < 0.4) lines.push(pick(EMBEDS), "");
    if (next() < 0.4) lines.push(`[[#${words.headings[2] ?? words.headings[0]}]]`, "");
    if (next() < 0.4) lines.push(words.lead, ...words.items.map((item) => `- ${item}`), "");
    if (next() < 0.3) lines.push(words.question, "");
    if (next() < 0.2) lines.push("```", "app.vault.getFiles().length", "```", "");
  }
  // A statement the note makes twice, and the footer of every note.
  lines.push(words.sentences[0].replaceAll("{n}", String(index)), "", "---", words.footer, "");
  return lines.join("\n");
}

// Writes `count` notes under the folder, one subfolder per language, and
// answers their paths.
export function writeMultilingualVault(folder, { count = 600, seed = 7 } = {}) {
  const next = random(seed);
  const langs = Object.keys(LANGUAGES);
  const files = [];
  for (let i = 0; i < count; i += 1) {
    const lang = langs[i % langs.length];
    const file = path.join(folder, lang, `${lang}-${String(i).padStart(4, "0")}.md`);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, noteText(lang, i, count, next));
    files.push(file);
  }
  return files;
}

// `node bench/multilingual_vault.js FOLDER [COUNT]` writes the vault for a
// benchmark that is not written in JavaScript.
if (process.argv[1] && import.meta.url === pathToFileURL(path.resolve(process.argv[1])).href) {
  const [folder, count] = process.argv.slice(2);
  writeMultilingualVault(folder, { count: Number(count ?? 600) });
}
