#!/usr/bin/env python3
"""Hostile inputs that once crashed a run, through the built program.

* //go:build lines far too large for Go. go list refuses such a file
  ("build expression too large"), but our readers of //go:build lines see
  it first, while the listing runs and when files are parsed; two million
  nested parentheses overflowed the stack there. The package's error must
  be reported in go list's own words (plain: "-: <go list's Err>"), with
  status 1, plain and with -json.
* Key and back-reference fields whose types nest parentheses tens of
  thousands deep, which go/parser accepts: writing such a type for the
  relation checks overflowed a worker's stack. The run must report the
  relation as for the plain type, with actions on the workers and one by
  one on the main thread (-debug=p).
* A modelwarden.toml nested hundreds of thousands of levels deep, in each
  way TOML nests (dotted keys, table headers, arrays, inline tables, and
  inline tables under long dotted keys): the TOML reader built and freed
  such trees by recursion and overflowed the stack. The file must be
  refused as any bad configuration file is, standalone (its error, every
  package under it skipped, status 1) and under go vet (the error, status
  1).

Under the sanitizer build the parser has less stack to spend and may stop
a deep file with "exceeded max nesting depth"; that is an orderly result
too. What no case may do is crash or trip a sanitizer.

Usage: hostileInputs.py <modelwarden>
"""
import json
import os
import subprocess
import sys
import tempfile

ENV = dict(os.environ, GOTOOLCHAIN='local', GOPROXY='off', GOFLAGS='')
SKIPPED = ''.join(f'{a}: analysis skipped due to errors in package\n'
                  for a in ('GormNullSafety', 'GormRelationsCheck'))


def write_module(d, files):
    with open(os.path.join(d, 'go.mod'), 'w') as f:
        f.write('module example.com/deep\n\ngo 1.22\n')
    for name, text in files.items():
        with open(os.path.join(d, name), 'w') as f:
            f.write(text)


def run(binary, d, *args):
    p = subprocess.run([binary, *args, './...'], cwd=d, env=ENV,
                       capture_output=True, timeout=300)
    return p.returncode, p.stdout.decode(errors='replace'), \
        p.stderr.decode(errors='replace')


def crashed(status, stderr):
    return status < 0 or status > 3 or 'Sanitizer' in stderr


def build_constraints(binary, failures):
    model = ('package deep\n\ntype User struct {\n\tId   int\n'
             '\tName *string `gorm:"not null"`\n}\n')
    cases = {
        'open parentheses': '(' * 2_000_000 + 'linux',
        'negated parentheses': '!(' * 1_000_000 + 'linux' + ')' * 1_000_000,
        'just over the limit': '(' * 1000 + 'linux' + ')' * 1000,
    }
    for name, expr in cases.items():
        with tempfile.TemporaryDirectory() as d:
            write_module(d, {'a.go': f'//go:build {expr}\n\npackage deep\n',
                             'user.go': model})
            listed = subprocess.run(['go', 'list', '-e', '-json', './...'],
                                    cwd=d, env=ENV, capture_output=True,
                                    check=True).stdout
            err = json.loads(listed)['Error']['Err']
            if 'build expression too large' not in err:
                failures.append(f'{name}: go list says {err!r}')
                continue
            status, stdout, stderr = run(binary, d)
            if (status, stdout, stderr) != (1, '', f'-: {err}\n' + SKIPPED):
                failures.append(f'{name}: status {status}, stdout '
                                f'{stdout[:200]!r}, stderr {stderr[:300]!r}')
            status, stdout, stderr = run(binary, d, '-json')
            try:
                tree = json.loads(stdout)
            except ValueError:
                tree = {}
            analyzers = sorted(tree.get('example.com/deep', {}))
            if (status, stderr) != (1, f'-: {err}\n') or \
                    analyzers != ['GormNullSafety', 'GormRelationsCheck']:
                failures.append(f'{name} -json: status {status}, stdout '
                                f'{stdout[:200]!r}, stderr {stderr[:300]!r}')


def deep_key_types(binary, failures):
    for depth in (50_000, 99_000):
        deep = lambda t: '(' * depth + t + ')' * depth
        source = (f'package deep\n\ntype User struct {{\n\tId int\n'
                  f'\tCompanyId {deep("int")}\n\tCompany Company\n}}\n\n'
                  f'type Company struct {{\n\tId {deep("int")}\n'
                  f'\tUsers []{deep("User")}\n}}\n')
        with tempfile.TemporaryDirectory() as d:
            write_module(d, {'m.go': source})
            for args in ((), ('-debug=p',)):
                name = f'{depth} parentheses {" ".join(args)}'
                status, stdout, stderr = run(binary, d, *args)
                if crashed(status, stderr):
                    failures.append(f'{name}: status {status}, stderr '
                                    f'{stderr[:300]!r}')
                elif status == 0:
                    want = 'Found 1:M relation in model `User` with model `Company`\n'
                    if not stdout.endswith(want) or stderr:
                        failures.append(f'{name}: stdout ends '
                                        f'{stdout[-200:]!r}, stderr {stderr!r}')
                elif 'exceeded max nesting depth' not in stderr:
                    failures.append(f'{name}: status {status}, stderr '
                                    f'{stderr[:300]!r}')


def deep_config_files(binary, failures):
    deep = 200_000
    dotted = lambda n: 'a' + '.a' * (n - 1)
    # Each text, and the line and column of its first place too deep.
    shapes = {
        'dotted key': (dotted(deep) + ' = 1\n', 1, 513),
        'table header': ('[' + dotted(deep) + ']\n', 1, 514),
        'array-of-tables header': ('[[' + dotted(deep) + ']]\n', 1, 515),
        'dotted key in an inline table':
            ('settings = {' + dotted(deep) + ' = 1}\n', 1, 521),
        'nested arrays': ('exclude = ' + '[' * deep + '\n', 1, 266),
        'nested inline tables': ('rules = ' + '{a = ' * deep + '\n', 1, 645),
        'inline tables under long dotted keys':
            ('models = "gorm"\n' + (dotted(255) + ' = {') * 256 +
             '}' * 256 + '\n', 2, 514),
    }
    model = ('package deep\n\ntype User struct {\n\tId   int\n'
             '\tName *string `gorm:"not null"`\n}\n')
    for name, (text, line, column) in shapes.items():
        with tempfile.TemporaryDirectory() as tmp:
            d = os.path.realpath(tmp)
            write_module(d, {'user.go': model, 'modelwarden.toml': text})
            error = (f'{line}:{column}: nested too deeply: more than 256 '
                     'levels of tables, arrays and dotted keys\n')
            path = os.path.join(d, 'modelwarden.toml')
            want = f'modelwarden: {path}:{error}' + ''.join(
                f'{a}: analysis skipped due to errors in {path}\n'
                for a in ('GormNullSafety', 'GormRelationsCheck'))
            status, stdout, stderr = run(binary, d)
            if (status, stdout, stderr) != (1, '', want):
                failures.append(f'{name}: status {status}, stdout '
                                f'{stdout[:200]!r}, stderr {stderr[:300]!r}')
            # go vet runs the tool once per package, with a fresh cache so
            # that it runs at all; it names the file relative to the module.
            with tempfile.TemporaryDirectory() as cache:
                p = subprocess.run(
                    ['go', 'vet', f'-vettool={binary}', './...'], cwd=d,
                    env=dict(ENV, GOCACHE=cache, GOWORK='off', GOENV='off'),
                    capture_output=True, timeout=300)
            stderr = p.stderr.decode(errors='replace')
            want = f'# example.com/deep\nmodelwarden: ./modelwarden.toml:{error}'
            if (p.returncode, stderr) != (1, want):
                failures.append(f'{name} under go vet: status {p.returncode}, '
                                f'stderr {stderr[:300]!r}')


def main():
    binary = os.path.abspath(sys.argv[1])
    failures = []
    build_constraints(binary, failures)
    deep_key_types(binary, failures)
    deep_config_files(binary, failures)
    for f in failures:
        print('FAIL', f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
