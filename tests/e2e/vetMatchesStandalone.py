#!/usr/bin/env python3
"""Standalone runs and go vet -vettool runs give the same findings on the
go vet fixture modules that ask for GORM's models or rules, among them
modules whose models reach types in other packages of the module: those
types come from the listing in a standalone run and from the facts files
that go vet hands from unit to unit.

Findings are compared as sorted lists of "file:line:col: message" lines,
file names relative to the module. The standalone lines' check names
(" (comma-joined-settings)") are left out: under go vet the go command
prints the findings, without them. Each go vet run gets a fresh build
cache (go vet would otherwise replay cached results); the fixtures import
nothing from the standard library but unsafe, and vendor their gorm.

Usage: vetMatchesStandalone.py <modelwarden> <folder of fixture modules>
"""
import os
import re
import subprocess
import sys
import tempfile

FINDING = re.compile(r'^(\S+?\.go):(\d+):(\d+): (.*)$')
# The names of the checks of GORM's rules (checks/checks.def).
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                       '../../checks/checks.def'), encoding='utf-8') as f:
    CHECK_NAMES = set(re.findall(r'^MW_CHECK\(\w+,\s*"([^"]+)"', f.read(),
                                 re.M))


def findings(text, module):
    out = []
    for line in text.splitlines():
        m = FINDING.match(line)
        if not m:
            continue
        path = os.path.relpath(os.path.join(module, m.group(1)), module)
        message = m.group(4)
        name = re.search(r' \(([a-z0-9-]+)\)$', message)
        if name and name.group(1) in CHECK_NAMES:
            message = message[:name.start()]
        out.append(f'{path}:{m.group(2)}:{m.group(3)}: {message}')
    return sorted(out)


def main():
    binary = os.path.abspath(sys.argv[1])
    root = os.path.abspath(sys.argv[2])
    env = dict(os.environ, GOTOOLCHAIN='local', GOFLAGS='', GOPROXY='off',
               GOENV='off', GOWORK='off')
    failures = []
    compared = 0
    for name in sorted(os.listdir(root)):
        module = os.path.join(root, name)
        if not os.path.exists(os.path.join(module, 'modelwarden.toml')):
            continue
        alone = subprocess.run([binary, './...'], cwd=module, env=env,
                               capture_output=True, text=True, timeout=120)
        with tempfile.TemporaryDirectory() as cache:
            vet = subprocess.run(
                ['go', 'vet', f'-vettool={binary}', './...'], cwd=module,
                env=dict(env, GOCACHE=cache), capture_output=True, text=True,
                timeout=300)
        want = findings(alone.stderr, module)
        got = findings(vet.stderr, module)
        compared += 1
        if not want:
            failures.append(f'{name}: the standalone run found nothing:\n'
                            + alone.stderr)
        if want != got:
            failures.append(
                f'{name}: findings differ\nstandalone:\n  ' +
                '\n  '.join(want) + '\ngo vet:\n  ' + '\n  '.join(got) +
                '\ngo vet stderr:\n' + vet.stderr)
        if (alone.returncode == 0) != (vet.returncode == 0):
            failures.append(f'{name}: status {alone.returncode} standalone, '
                            f'{vet.returncode} under go vet')
    if compared < 2:
        failures.append(f'only {compared} modules with a modelwarden.toml')
    for f in failures:
        print('FAIL', f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
