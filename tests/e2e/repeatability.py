#!/usr/bin/env python3
"""Runs modelwarden many times over one large generated module and checks
that the results do not depend on scheduling.

The module (bench/gen_module.py) gets, in every package, a test file (so
each package also loads as its test variant, sharing the package's files)
and a pair of models with a broken one-to-many relation in the shared file:
the package and its test variant reach the same back-reference position at
the same time, and the process-wide set of reported positions must let only
one of them report it.

Every package also declares a model with map and func fields: their
"Failed to resolve field base type" messages render the syntax node with its
position numbers, which must not depend on which worker parsed which file
first.

Checks:
  * 20 runs, four at a time so that they load the machine, give
    byte-identical diagnostics (standard error) and the same multiset of
    trace lines (standard output);
  * a run with -debug=p (actions one by one) gives the same again;
  * four -json runs, at the same time, give byte-identical documents;
  * in -json output (no de-duplication) every missing-key report stands under
    exactly one package ID, although two packages reach its position.

Usage: repeatability.py <modelwarden> <repository root>
"""
import collections
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

RUNS = 20
PACKAGES = 150

BROKEN = '''
// Owner and Pet: Pet lacks the key OwnerId of the Owner.Pets back-reference.
type Owner struct {
	Id   uint
	Pets []Pet
}

type Pet struct {
	Id    uint
	Owner Owner
}

// Hooks: fields whose type has no base type name.
type Hooks struct {
	Id     uint
	Labels map[string]int
	OnSave func(int) error
}
'''


PARALLEL = 4


def run(binary, cwd, *args):
    p = subprocess.run([binary, *args, './...'], cwd=cwd, capture_output=True)
    return p.returncode, p.stdout, p.stderr


def run_many(n, binary, cwd, *args):
    """n runs, PARALLEL at a time; their results in start order."""
    with concurrent.futures.ThreadPoolExecutor(PARALLEL) as pool:
        return list(pool.map(lambda _: run(binary, cwd, *args), range(n)))


def main():
    binary, root = os.path.abspath(sys.argv[1]), sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        mod = os.path.join(tmp, 'synth')
        subprocess.run([sys.executable, os.path.join(root, 'bench', 'gen_module.py'),
                        '--packages', str(PACKAGES), mod],
                       check=True, capture_output=True)
        pkgs = sorted(d for d in os.listdir(mod) if d.startswith('pkg'))
        for d in pkgs:
            with open(os.path.join(mod, d, 'models.go'), 'a') as f:
                f.write(BROKEN)
            with open(os.path.join(mod, d, 'models_test.go'), 'w') as f:
                f.write('package %s\n\nimport "testing"\n\nfunc TestNothing(t *testing.T) {}\n' % d)

        status, out, err = run(binary, mod)
        if status != 3:
            failures.append('first run: exit status %d, want 3\n%s' % (status, err[-2000:].decode()))
        want_err, want_out = err, collections.Counter(out.splitlines())
        if b'token.Pos=' not in err:
            failures.append('first run: no rendered syntax node in the diagnostics')
        for i, (status, out, err) in enumerate(run_many(RUNS - 1, binary, mod)):
            if err != want_err:
                failures.append('run %d: diagnostics differ from the first run' % (i + 2))
            if collections.Counter(out.splitlines()) != want_out:
                failures.append('run %d: trace lines differ from the first run' % (i + 2))
        status, out, err = run(binary, mod, '-debug=p')
        if err != want_err:
            failures.append('-debug=p: diagnostics differ from the concurrent runs')
        if collections.Counter(out.splitlines()) != want_out:
            failures.append('-debug=p: trace lines differ from the concurrent runs')

        missing = [l for l in want_err.decode().splitlines() if 'Expected foreignKey `OwnerId`' in l]
        if len(missing) != len(pkgs):
            failures.append('plain output: %d missing-key reports, want %d' % (len(missing), len(pkgs)))

        json_runs = run_many(PARALLEL, binary, mod, '-json')
        out = json_runs[0][1]
        for i, (_, other, _) in enumerate(json_runs[1:]):
            if other != out:
                failures.append('-json run %d: document differs from the first' % (i + 2))
        tree = json.loads(out)
        seen = collections.Counter()
        for pkg_id, analyzers in tree.items():
            for diag in analyzers.get('GormRelationsCheck', []):
                if isinstance(diag, dict) and 'Expected foreignKey' in diag.get('message', ''):
                    seen[diag['posn']] += 1
        if len(seen) != len(pkgs) or any(n != 1 for n in seen.values()):
            twice = [p for p, n in seen.items() if n != 1]
            failures.append('-json: %d positions reported, want %d; reported more than once: %s'
                            % (len(seen), len(pkgs), twice[:3]))

    for f in failures:
        print('FAIL:', f)
    print('%d passed, %d failed' % (1 if not failures else 0, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
