// What the header tells about a note's text: its length, reading time and headings.

export function wordCount(text: string): number {
  const prose = text.replace(/```[\s\S]*?```/g, " ");
  return prose.split(/\s+/).filter((w) => w !== "").length;
}

export function readingMinutes(words: number): number {
  return Math.max(1, Math.round(words / 220));
}

export function headings(text: string): string[] {
  return text
    .split(/\r?\n/)
    .filter((line) => /^#{1,6}\s/.test(line))
    .map((line) => line.replace(/^#{1,6}\s+/, "").replace(/[\s#]+$/, ""));
}

/** A note's name as the sidebar and the header show it: without its Markdown ending, in any letter case. */
export function displayName(name: string): string {
  return name.replace(/\.(md|markdown|mdx)$/i, "");
}

/** The last segment of a path written with either separator. */
export function pathLeaf(path: string): string {
  return path.split(/[/\\]/).pop() ?? "";
}

// Headings that say what kind of page a note is rather than what it is about,
// in the languages notes are most often written in.
const GENERIC_TITLES = new Set([
  "general", "introduction", "intro", "overview", "summary", "about", "index", "contents", "table of contents",
  "readme", "notes", "untitled", "home", "misc", "faq", "allgemein", "einleitung", "einführung", "übersicht",
  "inhalt", "général", "généralités", "aperçu", "sommaire", "introducción", "resumen", "índice", "generale",
  "introduzione", "panoramica", "geral", "introdução", "visão geral", "algemeen", "inleiding", "overzicht",
  "общее", "введение", "обзор", "一般", "概要", "はじめに", "概述", "简介", "介绍", "总览", "개요", "소개",
]);

export function isGenericTitle(title: string): boolean {
  return GENERIC_TITLES.has(title.trim().toLowerCase());
}

/** The title a list shows for a note: its file name where the heading names only the kind of page. */
export function shownTitle(title: string | undefined, path: string): string {
  const name = displayName(pathLeaf(path));
  if (!title?.trim()) return name;
  return isGenericTitle(title) && name && name.toLowerCase() !== title.trim().toLowerCase() ? `${name} · ${title.trim()}` : title;
}
