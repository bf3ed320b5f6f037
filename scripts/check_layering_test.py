#!/usr/bin/env python3
"""Runs check_layering.py on small trees made for the purpose: each case
lists its files (path -> the headers it includes) and whether the check
must pass, and, when it fails, a text its report must hold."""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

CASES = [
    ('downward includes pass',
     {'support/status.h': [], 'gofront/scanner.h': ['support/status.h'],
      'gofront/scanner.cpp': ['gofront/scanner.h'],
      'driver/run.cpp': ['gofront/scanner.h', 'support/status.h']},
     None),
    ('an include pointing up fails',
     {'support/status.h': ['gofront/scanner.h'], 'gofront/scanner.h': []},
     'module support may not depend on gofront'),
    ('analyzers do not see each other',
     {'relationsCheck/run.cpp': ['nullSafetyCheck/run.h'],
      'nullSafetyCheck/run.h': []},
     'module relationsCheck may not depend on nullSafetyCheck'),
    ('a cycle through two headers fails',
     {'loader/load.h': [], 'loader/load.cpp': ['loader/parse.h'],
      'loader/parse.h': ['loader/load.h'], 'loader/parse.cpp': []},
     'include cycle between components: loader/load <-> loader/parse'),
    ('a private header belongs to its component',
     {'gofront/parser.h': [], 'gofront/parser.cpp': ['gofront/parserState.h'],
      'gofront/parserState.h': ['gofront/parser.h'],
      'gofront/parserExprs.cpp': ['gofront/parserState.h']},
     None),
    ('an include of a missing header fails',
     {'driver/run.cpp': ['support/gone.h']},
     'support/gone.h, which does not exist'),
]


def main():
    failures = 0
    for name, files, want in CASES:
        with tempfile.TemporaryDirectory() as root:
            for path, includes in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), 'w') as f:
                    f.writelines('#include "%s"\n' % inc for inc in includes)
            p = subprocess.run([sys.executable, os.path.join(HERE, 'check_layering.py'),
                                root], capture_output=True, text=True)
        ok = (p.returncode == 0) if want is None else (
            p.returncode == 1 and want in p.stdout)
        if not ok:
            failures += 1
            print('FAIL: %s (exit %d)\n%s' % (name, p.returncode, p.stdout))
    print('%d passed, %d failed' % (len(CASES) - failures, failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
