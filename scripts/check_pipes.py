#!/usr/bin/env python3
"""Finds pipes whose reader may quit before its writer is done, in shell
scripts that set pipefail.

`producer | grep -q x` under `set -o pipefail` is a race: grep -q exits at
its first match, the producer may then die of SIGPIPE, and the pipeline
fails although the match was found. The same holds for every reader that
stops early: grep -q, -m and -l, head, and sed or awk programs that quit.
Such a test flips between pass and fail; such a setup step reinstalls.
Match in the shell ([[ ... ]], case) or read the whole input instead.

Scripts are the repository's tracked *.sh files and the files whose first
line names a shell. A line is skipped when it ends in the comment
"# pipe-ok" (the writer is known to finish first).

Usage: check_pipes.py [REPO_ROOT]    (exit 0: clean, 1: problems)
"""
import os
import re
import subprocess
import sys

SHEBANG = re.compile(rb'^#!\s*\S*(?:/env\s+)?\S*\b(?:ba|z|k)?sh\b')
PIPEFAIL = re.compile(r'^\s*set\s.*\bpipefail\b')
# A pipe into an early-quitting reader: "|" not part of "||", then the
# reader's command with its options.
EARLY = re.compile(
    r'(?<!\|)\|(?!\|)\s*'
    r'(?:grep\s+(?:-\w+\s+)*-\w*[qlm]|grep\s+(?:-\w+\s+)*--(?:quiet|silent|files-with-matches|max-count)'
    r'|head\b'
    r'|sed\s[^|]*\dq\b'
    r'|awk\b[^|]*\bexit\b)')


def shell_files(root):
    out = subprocess.run(['git', '-C', root, 'ls-files', '-z'],
                         capture_output=True, check=True).stdout
    for rel in sorted(out.decode().split('\0')):
        path = os.path.join(root, rel)
        if not rel or not os.path.isfile(path):
            continue
        if rel.endswith('.sh'):
            yield rel, path
            continue
        with open(path, 'rb') as f:
            if SHEBANG.match(f.readline()):
                yield rel, path


def problems(rel, text):
    if not any(PIPEFAIL.search(line.split('#', 1)[0])
               for line in text.splitlines()):
        return []
    found = []
    for n, line in enumerate(text.splitlines(), 1):
        if line.rstrip().endswith('# pipe-ok'):
            continue
        code = line.lstrip()
        if code.startswith('#'):
            continue
        if EARLY.search(code):
            found.append(f'{rel}:{n}: a pipe into a reader that may quit early, '
                         f'under pipefail: {code.strip()}')
    return found


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(
        os.path.dirname(os.path.abspath(__file__)))
    found = []
    for rel, path in shell_files(root):
        with open(path, encoding='utf-8', errors='replace') as f:
            found += problems(rel, f.read())
    for p in found:
        print(p)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
