#!/usr/bin/env python3
"""Output that cannot be written must not pass for success.

Each case runs the built modelwarden with standard output or standard
error on /dev/full, closed, or on a pipe whose reader has gone, for every
kind of output: trace lines, -json, -flags, -V=full, help, the flag
listing, diagnostics with context lines, and vet-tool mode. When the program's
output is lost it must say so on standard error, if that still works
("modelwarden: write error: <reason>", as Go's tools word it), and end
with status 1. A broken pipe stays quiet: SIGPIPE ends the process as it
ends Go's tools, and when SIGPIPE is ignored the run ends with status 1
and says nothing.

Usage: lostOutput.py <modelwarden> <repository root>
"""
import os
import signal
import subprocess
import sys
import tempfile

ENV = dict(os.environ, GOTOOLCHAIN='local', GOPROXY='off', GOFLAGS='')
FULL = 'modelwarden: write error: no space left on device\n'
BADF = 'modelwarden: write error: bad file descriptor\n'


def run(binary, cwd, args, out='keep', err='keep', ignore_sigpipe=False):
    """Runs binary; out and err: 'keep' (captured), 'full', 'closed',
    'gone' (a pipe with no reader). Returns (status, stdout, stderr)."""
    files = []
    closing = []
    pipes = []

    def target(how):
        if how == 'keep':
            return subprocess.PIPE
        if how == 'full':
            f = open('/dev/full', 'wb')
            files.append(f)
            return f
        if how == 'gone':
            r, w = os.pipe()
            os.close(r)
            pipes.append(w)
            return w
        return subprocess.DEVNULL  # replaced by a closed descriptor below

    stdout, stderr = target(out), target(err)
    if out == 'closed':
        closing.append(1)
    if err == 'closed':
        closing.append(2)

    def prepare():
        for fd in closing:
            os.close(fd)
        if ignore_sigpipe:
            signal.signal(signal.SIGPIPE, signal.SIG_IGN)

    try:
        p = subprocess.run([binary, *args], cwd=cwd, env=ENV, stdout=stdout,
                           stderr=stderr, preexec_fn=prepare, timeout=120)
    finally:
        for f in files:
            f.close()
        for fd in pipes:
            os.close(fd)
    text = lambda b: b.decode(errors='replace') if b is not None else None
    return p.returncode, text(p.stdout), text(p.stderr)


def main():
    binary = os.path.abspath(sys.argv[1])
    e2e = os.path.join(os.path.abspath(sys.argv[2]), 'tests', 'e2e')
    road = os.path.join(e2e, 'road')    # trace lines on stdout, no findings
    both = os.path.join(e2e, 'both')    # findings on stderr
    clean = os.path.join(e2e, 'clean')  # nothing to report

    with tempfile.TemporaryDirectory() as d:
        # A vet-tool unit with one finding (the model has no Id field).
        with open(os.path.join(d, 'm.go'), 'w') as f:
            f.write('package m\n\ntype User struct {\n\tName string\n}\n')
        cfg = os.path.join(d, 'unit.cfg')
        with open(cfg, 'w') as f:
            f.write('{"ID": "m", "Compiler": "gc", "ImportPath": "m", '
                    f'"GoFiles": ["{d}/m.go"], "VetxOutput": "{d}/m.vetx"}}')

        # (name, dir, args, stdout, stderr, sigpipe ignored, status, stderr)
        # A wanted stderr of None is not compared (it is the one that fails).
        cases = [
            ('trace lines', road, ['./...'], 'full', 'keep', False, 1, FULL),
            ('-json', clean, ['-json', './...'], 'full', 'keep', False, 1, FULL),
            ('-flags', clean, ['-flags'], 'full', 'keep', False, 1, FULL),
            ('-V=full', clean, ['-V=full'], 'full', 'keep', False, 1, FULL),
            ('help', clean, ['help'], 'full', 'keep', False, 1, FULL),
            ('help NAME', clean, ['help', 'GormNullSafety'], 'full', 'keep',
             False, 1, FULL),
            ('-h on stderr', clean, ['-h'], 'keep', 'full', False, 1, None),
            ('diagnostics with -c', both, ['-c', '1', './...'], 'keep', 'full',
             False, 1, None),
            ('vet tool -json', d, ['-json', cfg], 'full', 'keep', False, 1, FULL),
            ('-json, stdout closed', clean, ['-json', './...'], 'closed', 'keep',
             False, 1, BADF),
            ('diagnostics, stderr closed', both, ['./...'], 'keep', 'closed',
             False, 1, None),
            ('-json, reader gone', clean, ['-json', './...'], 'gone', 'keep',
             False, -signal.SIGPIPE, ''),
            ('-flags, reader gone', clean, ['-flags'], 'gone', 'keep', False,
             -signal.SIGPIPE, ''),
            ('diagnostics, reader gone', both, ['./...'], 'keep', 'gone', False,
             -signal.SIGPIPE, None),
            ('-json, reader gone, SIGPIPE ignored', clean, ['-json', './...'],
             'gone', 'keep', True, 1, ''),
        ]
        failures = []
        for name, cwd, args, out, err, ign, status, want_err in cases:
            got_status, _, got_err = run(binary, cwd, args, out, err, ign)
            if got_status != status:
                failures.append(f'{name}: status {got_status}, want {status}')
            if want_err is not None and got_err != want_err:
                failures.append(f'{name}: stderr {got_err!r}, want {want_err!r}')
        # The same runs with working outputs succeed as before.
        for name, cwd, args, status in [('trace lines', road, ['./...'], 0),
                                        ('-flags', clean, ['-flags'], 0),
                                        ('vet tool -json', d, ['-json', cfg], 0)]:
            got_status, _, got_err = run(binary, cwd, args)
            if got_status != status or got_err != '':
                failures.append(f'{name}, nothing lost: status {got_status}, '
                                f'stderr {got_err!r}')
    for f in failures:
        print('FAIL', f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
