#!/usr/bin/env python3
"""-fix under GORM's rules, end to end.

1. On a copy of tests/e2e/fixes/module, -fix rewrites models.go into
   exactly tests/e2e/fixes/models.go.fixed (only the settings the findings
   name change; tags whose fix is not certain stay), and a second run
   reports only the findings that carried no fix.
2. On a copy of examples/gormshop under its modelwarden.toml, -fix and a
   second run leave only the findings without a fix.
3. GORM itself (tools/gormoracle, schema.Parse of gorm.io/gorm) reads the
   fixed tags as the findings said it would.

Usage: gormFixes.py <modelwarden> <repository root>
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile


def findings(binary, module, env):
    p = subprocess.run([binary, '-json', './...'], cwd=module, env=env,
                       capture_output=True, text=True, timeout=120)
    out = []
    for analyzers in json.loads(p.stdout or '{}').values():
        for diags in analyzers.values():
            if isinstance(diags, dict):  # an analysis error
                continue
            for d in diags:
                out.append((d['posn'].split(os.sep)[-1], d.get('category', ''),
                            bool(d.get('suggested_fixes'))))
    return sorted(out)


def fix_and_rerun(binary, module, env, failures, label):
    before = findings(binary, module, env)
    if not any(fixed for _, _, fixed in before):
        failures.append(f'{label}: no finding carries a fix')
    p = subprocess.run([binary, '-fix', './...'], cwd=module, env=env,
                       capture_output=True, text=True, timeout=120)
    if 'conflicting' in p.stderr or 'changed since' in p.stderr:
        failures.append(f'{label}: -fix refused: {p.stderr}')
    after = findings(binary, module, env)
    # Positions are line:column of unchanged lines, so they compare.
    want = sorted((posn, cat, False) for posn, cat, fixed in before
                  if not fixed)
    if after != want:
        failures.append(f'{label}: after -fix\n  got  {after}\n  want {want}')


def main():
    binary = os.path.abspath(sys.argv[1])
    root = os.path.abspath(sys.argv[2])
    env = dict(os.environ, GOTOOLCHAIN='local', GOFLAGS='', GOPROXY='off',
               GOENV='off', GOWORK='off')
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        module = os.path.join(tmp, 'fixes')
        shutil.copytree(os.path.join(root, 'tests/e2e/fixes/module'), module)
        fix_and_rerun(binary, module, env, failures, 'fixes')
        with open(os.path.join(module, 'models/models.go')) as f:
            got = f.read()
        with open(os.path.join(root, 'tests/e2e/fixes/models.go.fixed')) as f:
            want = f.read()
        if got != want:
            failures.append('fixes: models.go after -fix differs from '
                            'models.go.fixed:\n' + got)

        shop = os.path.join(tmp, 'gormshop')
        shutil.copytree(os.path.join(root, 'examples/gormshop'), shop)
        fix_and_rerun(binary, shop, env, failures, 'gormshop')

        # What GORM reads from the fixed tags.
        oracle = os.path.join(tmp, 'gormoracle')
        build = subprocess.run(
            ['go', 'build', '-o', oracle, '.'],
            cwd=os.path.join(root, 'tools/gormoracle'),
            env=dict(os.environ, GOTOOLCHAIN='local', GOFLAGS='-mod=mod'),
            capture_output=True, text=True, timeout=600)
        if build.returncode != 0:
            failures.append('building tools/gormoracle: ' + build.stderr)
        else:
            pkg = os.path.join(tmp, 'fixed')
            os.mkdir(pkg)
            shutil.copy(os.path.join(module, 'models/models.go'), pkg)
            out = os.path.join(tmp, 'gorm.json')
            run = subprocess.run(
                [oracle, '-o', out, pkg],
                env=dict(os.environ, GOTOOLCHAIN='local'),
                capture_output=True, text=True, timeout=600)
            if run.returncode != 0:
                failures.append('gormoracle: ' + run.stderr + run.stdout)
            else:
                check_gorm(out, failures)
    for f in failures:
        print('FAIL', f)
    return 1 if failures else 0


# The settings GORM must read from each fixed field, and those it must not.
WANT = {
    'ID': ({'PRIMARYKEY': 'PRIMARYKEY', 'AUTOINCREMENT': 'AUTOINCREMENT'}, []),
    'Email': ({'UNIQUEINDEX': 'UNIQUEINDEX', 'SIZE': '191'}, []),
    'Handle': ({'UNIQUEINDEX': 'idx_handle', 'NOT NULL': 'NOT NULL'},
               ['UNIQUE_INDEX']),
    'Name': ({'SIZE': '64'}, ['SAVE_ASSOCIATIONS']),
    'Kind': ({'TYPE': 'varchar(20)', 'NOT NULL': 'NOT NULL'}, []),
    'Team': ({'MANY2MANY': 'account_teams'}, ['PRELOAD']),
    'Legacy': ({'NOT NULL': 'NOT NULL'}, []),
    'Code': ({'SIZE': '8', 'INDEX': 'INDEX'}, []),
    'Draft': ({'-': 'migration'}, []),
}


def check_gorm(path, failures):
    with open(path) as f:
        records = json.load(f)
    account = next((r for r in records if r['name'] == 'Account'), None)
    if account is None:
        failures.append('gormoracle: no record of Account')
        return
    if account.get('error'):
        failures.append('GORM fails on the fixed Account: ' + account['error'])
    fields = {f['name']: f.get('settings', {}) for f in account['fields']}
    for name, (want, absent) in WANT.items():
        got = fields.get(name)
        if got is None:
            failures.append(f'GORM has no field {name}')
            continue
        for key, value in want.items():
            if got.get(key) != value:
                failures.append(f'GORM reads {name}.{key} as {got.get(key)!r}, '
                                f'want {value!r} (settings {got})')
        for key in absent:
            if key in got:
                failures.append(f'GORM still reads {key} on {name}')


if __name__ == '__main__':
    sys.exit(main())
