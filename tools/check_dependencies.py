#!/usr/bin/env python3
"""Fails when an #include runs against the direction of the areas.

The areas from the bottom: platform, library, solver, model (the model file every program reads),
then pre, post and driver, and apps (the programs' main files) on top. A lower area includes
nothing of a higher one, post and driver include nothing of pre, and headless code (outside ui/
folders) includes no window header. The window folder of one pre area includes another pre area's
windows only through the frame (pre/core/ui); tests, which assemble the program's windows, may.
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
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def in_ui(path):
    return 'ui' in path.split('/')[:-1]


def pre_window_area(path):
    """The pre area whose ui/ folder holds `path`, or None."""
    parts = path.split('/')
    return parts[1] if len(parts) > 2 and parts[0] == 'pre' and in_ui(path) else None


def check_include(path, target):
    """The reason why `path` may not include `target`, or None."""
    area = path.split('/', 1)[0]
    target_area = target.split('/', 1)[0]
    if target_area not in AREAS or target_area == area:
        pass
    elif area in ALLOWED and target_area not in ALLOWED[area]:
        return f'{area}/ includes nothing of {target_area}/'
    if in_ui(target) and not in_ui(path) and area != 'apps':
        return 'headless code includes no ui/ header'
    source, reached = pre_window_area(path), pre_window_area(target)
    if (source and reached and reached not in (source, 'core')
            and not path.endswith('_test.cpp')):
        return f'pre/{source}/ui reaches pre/{reached}/ui only through the frame (pre/core/ui)'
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
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m:
                        reason = check_include(path, m.group(1))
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
