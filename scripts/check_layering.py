#!/usr/bin/env python3
"""Checks the include graph of the product's modules: every #include
"module/file.h" must point down the module graph below, and no files may
include each other in a circle.

Modules are the top folders (cmd/modelwarden counts as one). An include
from one module into another is allowed only when the other is listed under
it in ALLOWED: layers read cmd -> {driver, analyzers}; driver -> {loader,
config, common}; analyzers -> common -> gormschema -> analysis (common, the
built-in rules' model table, asks gormschema, the port of GORM's schema
package, which structs are models); common -> tagparser; config -> analysis
(config reads modelwarden.toml into analysis' settings); analysis ->
gofront; loader -> gofront; {gofront, tagparser} -> support; and the report
converter: cmd/modelwarden-report -> {report, analyzers}, report ->
support. The checks table (checks) sits beside support at the bottom:
every module from analysis up may read it. A module may reach any module below it but none beside it or
above it: the driver runs the analyzers that cmd hands it and never sees
them, the analyzers never see each other, the loader or the driver,
analysis never sees common or gormschema, and gormschema never sees the
built-in rules' common or tagparser.

For cycles, a component is a header and the source file of the same name,
together with the files without a pair of their own whose name extends it
in lower camel case within the same folder (gofront/parserState.h and
gofront/parserExprs.cpp belong to gofront/parser): a private header of one
component is part of it. Any circle of includes between components is an
error.

Tests, fuzz targets, benchmarks and tools are not checked.

Usage: check_layering.py [REPO_ROOT]    (exit 0: clean, 1: problems)
"""
import os
import re
import sys

# Each module and the modules it may include, directly or not.
ALLOWED = {
    'support': set(),
    # The table of the named checks of GORM's rules: data that the
    # analyzers, the configuration, the driver and the report converter
    # all read.
    'checks': set(),
    'gofront': {'support'},
    'tagparser': {'support'},
    'analysis': {'checks', 'gofront', 'support'},
    'gormschema': {'checks', 'analysis', 'gofront', 'support'},
    'common': {'checks', 'gormschema', 'analysis', 'gofront', 'tagparser', 'support'},
    'loader': {'gofront', 'support'},
    'config': {'checks', 'analysis', 'support'},
    'nullSafetyCheck': {'checks', 'common', 'gormschema', 'analysis', 'gofront',
                        'tagparser', 'support'},
    'relationsCheck': {'checks', 'common', 'gormschema', 'analysis', 'gofront',
                       'tagparser', 'support'},
    'driver': {'checks', 'loader', 'config', 'common', 'gormschema', 'analysis',
               'gofront', 'tagparser', 'support'},
    'cmd/modelwarden': {'checks', 'driver', 'nullSafetyCheck', 'relationsCheck', 'loader',
                        'config', 'common', 'gormschema', 'analysis', 'gofront',
                        'tagparser', 'support'},
    # The report converter reads the -json document and names the suite's
    # analyzers as its rules.
    'report': {'checks', 'support'},
    'cmd/modelwarden-report': {'checks', 'report', 'nullSafetyCheck', 'relationsCheck',
                               'common', 'gormschema', 'analysis', 'gofront',
                               'tagparser', 'support'},
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def module_of(path):
    for m in sorted(ALLOWED, key=len, reverse=True):
        if path.startswith(m + '/'):
            return m
    return None


def product_files(root):
    files = []
    for m in ALLOWED:
        d = os.path.join(root, m)
        for name in sorted(os.listdir(d)) if os.path.isdir(d) else []:
            if name.endswith(('.h', '.cpp')):
                files.append(m + '/' + name)
    return files


def component_of(path, headers):
    """The component a file belongs to: see the module's docstring."""
    folder, name = path.rsplit('/', 1)
    stem = name.rsplit('.', 1)[0]
    names, sources = headers.get(folder, (set(), set()))
    if stem in names and stem in sources:
        return folder + '/' + stem  # a header with its own source file
    owners = [h for h in names if h != stem and h in sources
              and stem.startswith(h) and stem[len(h):len(h) + 1].isupper()]
    return folder + '/' + (min(owners, key=len) if owners else stem)


def cycles(graph):
    """The strongly connected components of more than one node (Tarjan)."""
    index, low, on_stack, stack, out = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            scc = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                scc.append(w)
                if w == v:
                    break
            if len(scc) > 1:
                out.append(sorted(scc))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), '..')
    files = product_files(root)
    headers = {}  # folder -> (header stems, source stems)
    for f in files:
        folder, name = f.rsplit('/', 1)
        stem, ext = name.rsplit('.', 1)
        headers.setdefault(folder, (set(), set()))[ext == 'cpp'].add(stem)

    problems = []
    # The allowed graph is a layering only if no module may reach itself.
    for scc in cycles(ALLOWED):
        problems.append('cycle in the allowed module graph: ' + ' <-> '.join(scc))
    graph = {}
    edges = 0
    for f in files:
        with open(os.path.join(root, f), encoding='utf-8') as fh:
            text = fh.read()
        src_mod, src_comp = module_of(f), component_of(f, headers)
        graph.setdefault(src_comp, set())
        for inc in INCLUDE.findall(text):
            dst_mod = module_of(inc)
            if dst_mod is None:
                continue  # not a product header
            edges += 1
            if not os.path.exists(os.path.join(root, inc)):
                problems.append('%s: includes %s, which does not exist' % (f, inc))
                continue
            if dst_mod != src_mod and dst_mod not in ALLOWED[src_mod]:
                problems.append('%s: includes %s: module %s may not depend on %s'
                                % (f, inc, src_mod, dst_mod))
            dst_comp = component_of(inc, headers)
            if dst_comp != src_comp:
                graph[src_comp].add(dst_comp)
    for scc in cycles(graph):
        problems.append('include cycle between components: ' + ' <-> '.join(scc))

    for p in problems:
        print('FAIL:', p)
    print('%d files, %d includes of product headers, %d components: %s'
          % (len(files), edges, len(graph), 'clean' if not problems else
             '%d problems' % len(problems)))
    print('%d passed, %d failed' % (0 if problems else 1, 1 if problems else 0))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
