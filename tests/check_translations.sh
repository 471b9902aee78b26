#!/usr/bin/env bash
# A translation is complete: lupdate, run on its target's sources into a
# copy of the .ts file (i18n/vx204_en.ts: the window's and the session's
# English; i18n/vx204-cli_pt.ts: the command-line tool's Portuguese), must
# find no text without its translation
# (type="unfinished": a text new or changed in the code) and none the code
# no longer has (type="vanished"/"obsolete": a text removed or reworded).
# Fix: build the target update_translations, then write the missing
# translations in the .ts file and delete the vanished messages.
#   check_translations.sh LUPDATE GENERATE_PROJECT_SCRIPT PROJECT_CMAKE TS_FILE
set -euo pipefail
lupdate=$1 generate=$2 project=$3 ts=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$ts" "$work/copy.ts"
cmake -DIN_FILE="$project" -DOUT_FILE="$work/project.json" -P "$generate"
"$lupdate" -silent -locations none -project "$work/project.json" -ts "$work/copy.ts"
# Each message's source text with its translation's type, one per line.
report=$(python3 - "$work/copy.ts" <<'PY'
import re, sys, xml.etree.ElementTree as ET
for context in ET.parse(sys.argv[1]).getroot().iter('context'):
    name = context.findtext('name')
    for message in context.iter('message'):
        source = message.findtext('source')
        translation = message.find('translation')
        kind = translation.get('type')
        if kind in ('unfinished', 'vanished', 'obsolete'):
            print(f"{kind}: {name}: {source!r}")
            continue
        # A translation that lost an argument, or the line end a message
        # is printed with, shows a wrong text or runs two lines together.
        text = translation.text or ''
        if sorted(re.findall(r'%\d+', text)) != sorted(re.findall(r'%\d+', source)):
            print(f"arguments differ: {name}: {source!r} -> {text!r}")
        elif len(text) - len(text.rstrip('\n')) != len(source) - len(source.rstrip('\n')):
            print(f"line ends differ: {name}: {source!r} -> {text!r}")
PY
)
if [ -n "$report" ]; then
    echo "i18n/$(basename "$ts") is not complete:"
    echo "$report"
    exit 1
fi
echo "i18n/$(basename "$ts"): every text has its translation"
