#!/usr/bin/env python3
"""A file whose //go:build line is far too large for Go.

go list refuses such a file ("build expression too large"), but our own
readers of //go:build lines see it first, while the listing runs and when
the files are parsed; once, two million nested parentheses overflowed the
stack there. Each case writes a module with one such file next to a model
and checks, plain and with -json, that modelwarden reports the package's
error in go list's own words (plain: "-: <go list's Err>") and stops with
status 1, as it does for any package that go list rejects.

Usage: buildConstraintLimit.py <modelwarden>
"""
import json
import os
import subprocess
import sys
import tempfile

MODEL = '''package deep

type User struct {
	Id   int
	Name *string `gorm:"not null"`
}
'''

CASES = {
    'open parentheses': '(' * 2_000_000 + 'linux',
    'negated parentheses': '!(' * 1_000_000 + 'linux' + ')' * 1_000_000,
    'just over the limit': '(' * 1000 + 'linux' + ')' * 1000,
}

ENV = dict(os.environ, GOTOOLCHAIN='local', GOPROXY='off', GOFLAGS='')


def go_list_error(cwd):
    out = subprocess.run(['go', 'list', '-e', '-json', './...'], cwd=cwd,
                         env=ENV, capture_output=True, check=True).stdout
    return json.loads(out)['Error']['Err']


def main():
    binary = os.path.abspath(sys.argv[1])
    failures = []
    for name, expr in CASES.items():
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, 'go.mod'), 'w') as f:
                f.write('module example.com/deep\n\ngo 1.22\n')
            with open(os.path.join(d, 'a.go'), 'w') as f:
                f.write('//go:build ' + expr + '\n\npackage deep\n')
            with open(os.path.join(d, 'user.go'), 'w') as f:
                f.write(MODEL)
            err = go_list_error(d)
            if 'build expression too large' not in err:
                failures.append(f'{name}: go list says {err!r}')
                continue
            skipped = ''.join(f'{a}: analysis skipped due to errors in package\n'
                              for a in ('GormNullSafety', 'GormRelationsCheck'))
            want = {
                (): (1, '', f'-: {err}\n' + skipped),
                ('-json',): (1, None, f'-: {err}\n'),
            }
            for args, (status, stdout, stderr) in want.items():
                p = subprocess.run([binary, *args, './...'], cwd=d, env=ENV,
                                   capture_output=True, timeout=120)
                got_err = p.stderr.decode(errors='replace')
                if p.returncode != status or got_err != stderr:
                    failures.append(f'{name} {args}: status {p.returncode} '
                                    f'(want {status}), stderr {got_err[:300]!r} '
                                    f'(want {stderr!r})')
                if stdout is not None and p.stdout.decode() != stdout:
                    failures.append(f'{name} {args}: stdout {p.stdout[:300]!r}')
                if args == ('-json',):
                    try:
                        tree = json.loads(p.stdout)
                    except ValueError:
                        tree = None
                    errors = tree.get('example.com/deep', {}) if tree else {}
                    if sorted(errors) != ['GormNullSafety', 'GormRelationsCheck']:
                        failures.append(f'{name} -json: stdout {p.stdout[:300]!r}')
    for f in failures:
        print('FAIL', f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
