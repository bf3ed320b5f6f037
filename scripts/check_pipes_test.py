#!/usr/bin/env python3
"""Runs check_pipes.py on small repositories made for the purpose: each
case is one script and the lines the check must report in it."""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

PIPEFAIL = '#!/usr/bin/env bash\nset -euo pipefail\n'

CASES = [
    ('grep -q after a writer', 'a.sh',
     PIPEFAIL + 'printf "%s\\n" "$@" | grep -qE "^-json$" && echo json\n', [3]),
    ('every early reader', 'a.sh',
     PIPEFAIL + 'ls | grep -m1 x\nls | head -n 1\nls|head\nls | grep -l x\n'
     'ls | sed -n 1q\nls | awk \'{ exit }\'\n', [3, 4, 5, 6, 7, 8]),
    ('readers that read it all, and no pipe', 'a.sh',
     PIPEFAIL + 'ls | grep x >/dev/null\ngrep -q x file\n'
     'grep -q x <<<"$y"\ntrue || grep -q x file\nls | sort | tail -1\n', []),
    ('no pipefail, no race that matters', 'a.sh',
     '#!/bin/bash\nset -eu\nls | grep -q x\n', []),
    ('set -o pipefail on its own line, and a script named by its first line',
     'run', '#!/bin/sh\nset -o pipefail\nls | head -1\n', [3]),
    ('a line marked as checked, and a comment', 'a.sh',
     PIPEFAIL + 'cat small | grep -q x  # pipe-ok\n# ls | grep -q x\n', []),
]


def run_case(name, file, text, want_lines):
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, file), 'w') as f:
            f.write(text)
        subprocess.run(['git', 'init', '-q', root], check=True)
        subprocess.run(['git', '-C', root, 'add', file], check=True)
        r = subprocess.run([sys.executable, os.path.join(HERE, 'check_pipes.py'), root],
                           capture_output=True, text=True)
    got = [int(line.split(':')[1]) for line in r.stdout.splitlines()]
    want_status = 1 if want_lines else 0
    if got != want_lines or r.returncode != want_status:
        print(f'FAIL {name}: reported lines {got} (status {r.returncode}), '
              f'want {want_lines} (status {want_status})\n{r.stdout}{r.stderr}')
        return False
    return True


def main():
    failed = sum(not run_case(*c) for c in CASES)
    print(f'{len(CASES) - failed} passed, {failed} failed')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
