#!/usr/bin/env bash
# The English translation is complete: lupdate, run on the window's sources
# into a copy of i18n/vx204_en.ts, must find no text without its English
# (type="unfinished": a text new or changed in the code) and none the code
# no longer has (type="vanished"/"obsolete": a text removed or reworded).
# Fix: build the target update_translations, then write the missing English
# in i18n/vx204_en.ts and delete the vanished messages.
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
import sys, xml.etree.ElementTree as ET
for context in ET.parse(sys.argv[1]).getroot().iter('context'):
    name = context.findtext('name')
    for message in context.iter('message'):
        kind = message.find('translation').get('type')
        if kind in ('unfinished', 'vanished', 'obsolete'):
            print(f"{kind}: {name}: {message.findtext('source')!r}")
PY
)
if [ -n "$report" ]; then
    echo "i18n/vx204_en.ts is not complete:"
    echo "$report"
    exit 1
fi
echo "i18n/vx204_en.ts: every text has its English"
