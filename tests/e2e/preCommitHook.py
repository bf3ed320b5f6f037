#!/usr/bin/env python3
"""scripts/pre-commit-hook.sh, run as pre-commit runs it: from the root of
a repository, with the changed files' paths relative to it.

The repository holds two modules in subdirectories (one with a finding,
one clean) and a Go file in no module. The hook must run modelwarden in
each module that holds a named file, once however many of its files are
named, skip files in no module, and end with the highest status.

Usage: preCommitHook.py <modelwarden> <repository root>
"""
import os
import subprocess
import sys
import tempfile

MODEL = '''package models

type User struct {
\tID   uint
\tNick *string `gorm:"not null"`
}
'''
CLEAN = '''package clean

type Tag struct {
\tID   uint
\tName string
}
'''


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(text)


def main():
    binary, root = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
    hook = os.path.join(root, 'scripts', 'pre-commit-hook.sh')
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        repo = os.path.join(tmp, 'repo')
        write(os.path.join(repo, 'services/api/go.mod'),
              'module example.com/api\n\ngo 1.22\n')
        write(os.path.join(repo, 'services/api/modelwarden.toml'),
              'models = "gorm"\nrules = "gorm"\n')
        write(os.path.join(repo, 'services/api/models/user.go'), MODEL)
        write(os.path.join(repo, 'services/api/models/doc.go'),
              'package models\n')
        write(os.path.join(repo, 'tools/go.mod'),
              'module example.com/tools\n\ngo 1.22\n')
        write(os.path.join(repo, 'tools/modelwarden.toml'),
              'models = "gorm"\nrules = "gorm"\n')
        write(os.path.join(repo, 'tools/clean/tag.go'), CLEAN)
        write(os.path.join(repo, 'scratch/loose.go'), 'package scratch\n')
        bindir = os.path.join(tmp, 'bin')
        os.makedirs(bindir)
        os.symlink(binary, os.path.join(bindir, 'modelwarden'))
        env = dict(os.environ, PATH=bindir + os.pathsep + os.environ['PATH'],
                   GOTOOLCHAIN='local', GOPROXY='off', GOFLAGS='')
        cases = [
            # (files named, status, modules whose findings show, runs)
            (['services/api/models/user.go', 'services/api/models/doc.go',
              'tools/clean/tag.go', 'scratch/loose.go'], 3, ['services/api'],
             1),
            (['tools/clean/tag.go', 'tools/go.mod'], 0, [], 0),
            (['scratch/loose.go'], 0, [], 0),
            (['services/api/go.mod'], 3, ['services/api'], 1),
        ]
        for files, want_status, shown, runs in cases:
            p = subprocess.run(['bash', hook] + files, cwd=repo, env=env,
                               capture_output=True, text=True)
            where = ' '.join(files)
            if p.returncode != want_status:
                failures.append('%s: status %d, want %d\n%s' %
                                (where, p.returncode, want_status, p.stderr))
            lines = [l for l in p.stderr.splitlines() if l]
            found = [l for l in lines if 'field Nick of model User' in l]
            if len(found) != runs:
                failures.append('%s: %d findings of Nick, want %d\n%s' %
                                (where, len(found), runs, p.stderr))
            for module in shown:
                prefix = os.path.join(os.path.realpath(repo), module) + '/'
                if not all(l.startswith(prefix) for l in found):
                    failures.append('%s: findings outside %s\n%s' %
                                    (where, module, p.stderr))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
