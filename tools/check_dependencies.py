#!/usr/bin/env python3
"""Fails when an #include runs against the direction of the areas.

The areas from the bottom: platform, library, solver, model (the model file every program reads),
then pre, post and driver, and apps (the programs' main files) on top. A lower area includes
nothing of a higher one, post and driver include nothing of pre, and headless code (outside ui/
folders) includes no window header. The window folder of one pre area includes the windows of a
lower pre area only: the step windows see pre/core/ui (their base and the frame's interface), the
frame (pre/frame) sits above them; tests, which assemble the program's windows, may include any.
Inside library/, model/, the headless code of pre/ and the whole of post/ (its windows too: the
program's frame sits above the result windows) the sub-folders are ranked as well (RANKS): a folder
includes only folders of a lower rank, never one beside it or above; tests, test support, benches,
fuzz targets of the whole area (model/fuzz/) and command-line programs, which assemble the parts,
may include any. A bench or fuzz target inside a sub-folder (pre/mesh/bench/) exercises that
folder and is ranked with it. A file in a tools/ folder is such a program when it defines main();
pre's drawing tools (pre/geometry_editor/tools/) are code of their area and ranked with it. A new
sub-folder takes its place in RANKS. An editor area is wired into pre's frame only through its
install function: pre's frame and program include of an editor area's windows its ui/install.h.
Usage: check_dependencies.py [TREE]
"""

import os
import re
import sys

# What each area may include besides itself; areas not named here may include any area.
ALLOWED = {
    'platform': set(),
    'library': {'platform'},
    'solver': {'platform'},
    'model': {'platform', 'library'},
    'post': {'platform', 'library', 'solver', 'model'},
    'driver': {'platform', 'library', 'solver', 'model'},
}
AREAS = {'platform', 'library', 'solver', 'model', 'pre', 'post', 'driver', 'apps', 'shellext',
         'examples', 'acceptance', 'tools'}
SKIP = {'.git', 'build'}

# The sub-folders of an area from the bottom; '' stands for the files directly in the area. The
# folders of one tuple share a rank: none of them includes another.
RANKS = {
    'library': ['resources', ('settings', 'text', 'view'), 'strings', 'host', 'errors',
                ('controls', 'files', 'utilities'), ('grid', 'layout')],
    'model': ['resources', '', 'geometry', 'loads', 'solver_input', 'file'],
    'pre': ['resources', 'core',
            ('dxf', 'geometry_editor', 'load_editors', 'mesh', 'mesh_export', 'model_editors',
             'page_layout'),
            'frame'],
    'post': ['resources', 'core', 'views', 'frame', 'print'],
}
# Areas whose window folders are ranked with the rest of their sub-folder.
RANKED_WINDOWS = {'post'}
# Code that assembles the parts of an area rather than being one: test support anywhere, harnesses
# of the whole area; a tools/ folder's programs too.
ASSEMBLERS = {'testing'}
AREA_HARNESSES = {'bench', 'fuzz'}
# pre's editor areas and the code that wires them into the frame (through their ui/install.h).
EDITOR_AREAS = set(RANKS['pre'][2])
WIRING = ('apps/pre/', 'pre/frame/')
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
MAIN = re.compile(r'^\s*int\s+main\s*\(', re.MULTILINE)


def in_ui(path):
    return 'ui' in path.split('/')[:-1]


def pre_window_area(path):
    """The pre area whose ui/ folder holds `path`, or None."""
    parts = path.split('/')
    return parts[1] if len(parts) > 2 and parts[0] == 'pre' and in_ui(path) else None


def rank_of(area, folder):
    for rank, entry in enumerate(RANKS[area]):
        if folder in (entry if isinstance(entry, tuple) else (entry,)):
            return rank
    return None


def sub_folder(path):
    """The sub-folder of the area that holds `path` ('' for the area's own files)."""
    parts = path.split('/')
    return parts[1] if len(parts) > 2 else ''


def assembles(path, program):
    """Whether `path` assembles the parts of its area: a test, test support, a bench or fuzz
    target of the whole area, or a command-line program (`program`: it defines main) in a tools/
    folder."""
    parts = path.split('/')
    folders = set(parts[1:-1])
    return (path.endswith('_test.cpp') or bool(ASSEMBLERS & folders)
            or (len(parts) > 2 and parts[1] in AREA_HARNESSES)
            or (program and 'tools' in folders))


def check_rank(path, target, program=False):
    """Why `path` may not include `target` by the ranks of the area's sub-folders, or None."""
    area = path.split('/', 1)[0]
    windows = in_ui(path) or in_ui(target)
    if (area not in RANKS or target.split('/', 1)[0] != area
            or (windows and area not in RANKED_WINDOWS) or assembles(path, program)):
        return None
    source, reached = sub_folder(path), sub_folder(target)
    if source == reached:
        return None
    source_rank, reached_rank = rank_of(area, source), rank_of(area, reached)
    for folder, rank in ((source, source_rank), (reached, reached_rank)):
        if rank is None:
            return f'{area}/{folder}/ has no rank (tools/check_dependencies.py, RANKS)'
    if reached_rank >= source_rank:
        return f'{area}/{source or "(top)"}/ includes nothing of {area}/{reached or "(top)"}/'
    return None


def check_include(path, target, program=False):
    """The reason why `path` (a command-line program when `program`) may not include `target`,
    or None."""
    area = path.split('/', 1)[0]
    target_area = target.split('/', 1)[0]
    if target_area not in AREAS or target_area == area:
        pass
    elif area in ALLOWED and target_area not in ALLOWED[area]:
        return f'{area}/ includes nothing of {target_area}/'
    if in_ui(target) and not in_ui(path) and area != 'apps':
        return 'headless code includes no ui/ header'
    reason = check_pre_windows(path, target) or check_wiring(path, target)
    return reason if reason else check_rank(path, target, program)


def check_wiring(path, target):
    """Why pre's frame or program may not include `target` of an editor area's windows, or None."""
    area = pre_window_area(target)
    if (not path.startswith(WIRING) or area not in EDITOR_AREAS
            or target.rsplit('/', 1)[-1] == 'install.h' or path.endswith('_test.cpp')
            or 'testing' in path.split('/')[1:-1]):
        return None
    return f'pre/{area}/ is wired into the frame through pre/{area}/ui/install.h only'


def check_pre_windows(path, target):
    """Why the windows of one pre area may not include those of another, or None."""
    source, reached = pre_window_area(path), pre_window_area(target)
    if (not source or not reached or source == reached or path.endswith('_test.cpp')
            or 'testing' in path.split('/')[1:-1]):
        return None
    source_rank, reached_rank = rank_of('pre', source), rank_of('pre', reached)
    for folder, rank in ((source, source_rank), (reached, reached_rank)):
        if rank is None:
            return f'pre/{folder}/ has no rank (tools/check_dependencies.py, RANKS)'
    if reached_rank >= source_rank:
        return (f'pre/{source}/ui includes nothing of pre/{reached}/ui '
                '(the frame is seen through pre/core/ui)')
    return None


def violations(root):
    found = []
    for folder, dirs, names in os.walk(root):
        rel_folder = os.path.relpath(folder, root)
        if rel_folder == '.':
            dirs[:] = [d for d in dirs if d not in SKIP and d in AREAS]
        dirs.sort()
        for name in sorted(names):
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.normpath(os.path.join(rel_folder, name)).replace(os.sep, '/')
            with open(os.path.join(folder, name), encoding='utf-8', errors='replace') as f:
                text = f.read()
            program = bool(MAIN.search(text))
            for number, line in enumerate(text.splitlines(), 1):
                m = INCLUDE.match(line)
                if m:
                    reason = check_include(path, m.group(1), program)
                    if reason:
                        found.append(f'{path}:{number}: "{m.group(1)}": {reason}')
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    found = violations(root)
    for v in found:
        print(v, file=sys.stderr)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
