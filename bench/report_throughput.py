#!/usr/bin/env python3
"""Throughput and memory of modelwarden-report on a large -json document.

Writes a document of N findings (2,000 packages of N/2000 findings, three
kinds of message, as a module with many findings gives them), then runs
the converter once per format and prints, per format: wall time, CPU time
(user + system), findings per CPU second, and peak resident memory as a
multiple of the document's size.

Usage: report_throughput.py <modelwarden-report> [N]   (default N: 400000)
"""
import json
import os
import resource
import subprocess
import sys
import tempfile
import time

FORMATS = ['sarif', 'github', 'checkstyle', 'gitlab', 'junit']
MESSAGES = [
    'field Friends should have a constraint',
    'Null safety error in "User" model, field "Note": column nullable '
    'policy doesn\'t match to tag nullable policy',
    'Id field should be presented model "T%d"',
]


def document(n):
    doc = {}
    per = max(1, n // 2000)
    made = 0
    p = 0
    while made < n:
        diags = []
        for i in range(min(per, n - made)):
            m = MESSAGES[i % 3]
            if '%d' in m:
                m = m % i
            diags.append({'posn': '/m/p%d/f%d.go:%d:2' % (p, i % 20, i + 1),
                          'message': m})
        made += len(diags)
        doc['example.com/m/p%d' % p] = {'GormRelationsCheck': diags}
        p += 1
    return json.dumps(doc, indent='\t')


def main():
    binary = sys.argv[1]
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 400000
    with tempfile.NamedTemporaryFile('w', suffix='.json') as f:
        f.write(document(n))
        f.flush()
        size = os.path.getsize(f.name)
        print('%d findings, document %.1f MB' % (n, size / 1e6))
        print('%-11s %8s %8s %14s %10s' %
              ('format', 'wall s', 'cpu s', 'findings/cpu s', 'peak/doc'))
        for fmt in FORMATS:
            with open(f.name, 'rb') as stdin:
                pid = os.fork()
                if pid == 0:
                    os.dup2(stdin.fileno(), 0)
                    devnull = os.open(os.devnull, os.O_WRONLY)
                    os.dup2(devnull, 1)
                    os.execv(binary, [binary, '-format', fmt])
                start = time.monotonic()
                _, status, usage = os.wait4(pid, 0)
                wall = time.monotonic() - start
            if status != 0:
                print('%s: exit status %d' % (fmt, status))
                return 1
            cpu = usage.ru_utime + usage.ru_stime
            peak = usage.ru_maxrss * 1024  # kilobytes on Linux
            print('%-11s %8.2f %8.2f %14.0f %9.1fx' %
                  (fmt, wall, cpu, n / cpu, peak / size))
    return 0


if __name__ == '__main__':
    sys.exit(main())
