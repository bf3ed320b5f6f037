#!/usr/bin/env python3
"""Runs cmake/debianCopyright.cmake (as `cmake -P`) on license files made
for the purpose and reads the copyright file back as Debian's
machine-readable format does: paragraphs of fields, continuation lines
indented by one space, " ." for an empty line. Each case checks the
header, the License field's short name, and that the license text comes
back whole (semicolons, brackets, blank runs and CRLF line ends are where
a CMake list or a careless indent would lose or add lines)."""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FORMAT = 'https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/'

CASES = [
    # (name, license text or None for no LICENSE file, -D name, want name,
    #  want text lines)
    ('no license file', None, '', 'not-yet-chosen', None),
    ('MIT-like text with its short name',
     'MIT License\n\nCopyright (c) 2026 Someone\n\nPermission is hereby granted;\n',
     'MIT', 'MIT',
     ['MIT License', '', 'Copyright (c) 2026 Someone', '', 'Permission is hereby granted;']),
    ('semicolons, brackets, indents and runs of blank lines, no name',
     '  Title [x]; a;b\n\n\n\nclause (1);\n\tindented\nlast\n', '', 'modelwarden',
     ['  Title [x]; a;b', '', '', '', 'clause (1);', '\tindented', 'last']),
    ('CRLF line ends and a blank first line',
     '\r\nLine one\r\n\r\nLine two\r\n', 'X-1', 'X-1', ['', 'Line one', '', 'Line two']),
]


def parse(text):
    """Paragraphs of {field: [first line, continuation lines...]}."""
    paragraphs, current, field = [], {}, None
    for line in text.split('\n'):
        # Debian's parsers take a line of only blanks as a paragraph's end.
        if line.strip(' \t') == '':
            if current:
                paragraphs.append(current)
            current, field = {}, None
        elif line[0] in ' \t':
            if field is None:
                raise ValueError(f'continuation line outside a field: {line!r}')
            current[field].append('' if line == ' .' else line[1:])
        else:
            field, _, value = line.partition(':')
            current[field] = [value.strip()]
    if current:
        paragraphs.append(current)
    return paragraphs


def run_case(tmp, name, text, license_name, want_name, want_lines):
    lic = os.path.join(tmp, 'LICENSE')
    if os.path.exists(lic):
        os.remove(lic)
    if text is not None:
        with open(lic, 'w', newline='') as f:
            f.write(text)
    out = os.path.join(tmp, 'copyright')
    subprocess.run(['cmake', f'-DMW_LICENSE_FILE={lic}', f'-DMW_LICENSE_NAME={license_name}',
                    f'-DMW_COPYRIGHT_OUT={out}', '-P',
                    os.path.join(HERE, 'debianCopyright.cmake')], check=True)
    with open(out) as f:
        got = f.read()
    problems = []
    try:
        paragraphs = parse(got)
    except ValueError as e:
        paragraphs, problems = [], [str(e)]
    if len(paragraphs) != 2:
        problems.append(f'{len(paragraphs)} paragraphs, want a header and one Files paragraph')
    else:
        header, files = paragraphs
        if header.get('Format') != [FORMAT] or header.get('Upstream-Name') != ['modelwarden']:
            problems.append(f'header {header}')
        if files.get('Files') != ['*'] or 'Copyright' not in files:
            problems.append(f'Files paragraph {files}')
        license_field = files.get('License', [''])
        if license_field[0] != want_name:
            problems.append(f'license name {license_field[0]!r}, want {want_name!r}')
        if want_lines is not None and license_field[1:] != want_lines:
            problems.append(f'license text {license_field[1:]}, want {want_lines}')
        if want_lines is None and not any('not yet chosen' in l for l in license_field):
            problems.append('no word that the license is not yet chosen')
    if problems:
        print(f'FAIL {name}: ' + '; '.join(problems) + f'\n{got}')
    return not problems


def main():
    with tempfile.TemporaryDirectory() as tmp:
        failed = sum(not run_case(tmp, *c) for c in CASES)
    print(f'{len(CASES) - failed} passed, {failed} failed')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
