#!/usr/bin/env bash
# Generates the locales whose ANSI code pages the Windows tests run under: Wine takes a
# program's ANSI code page from the locale it starts in (ja_JP gives 932, zh_CN 936, ko_KR 949,
# zh_TW 950, th_TH 874; hi_IN, which has no ANSI code page of its own, UTF-8 as 65001), and only
# a locale the C library knows counts. Runs only what is missing.
set -euo pipefail

locales=(ja_JP zh_CN ko_KR zh_TW th_TH hi_IN)

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
for name in "${locales[@]}"; do
  if ! locale -a 2>/dev/null | grep -qix "$name\.utf-\?8"; then
    echo "Generating locale $name.UTF-8"
    $SUDO localedef -i "$name" -f UTF-8 "$name.UTF-8"
  fi
done
