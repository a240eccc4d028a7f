#!/usr/bin/env python3
"""The include direction check on small trees of one file each."""

import importlib.util
import os
import tempfile
import unittest

spec = importlib.util.spec_from_file_location(
    'check_dependencies', os.path.join(os.path.dirname(__file__), 'check_dependencies.py'))
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)

MAIN = 'int main(int argc, char **argv)\n{\n    return argc > 1;\n}\n'

# (name, file, include, refused[, what the file holds after its includes])
CASES = [
    ('model_includes_pre', 'model/file/model_file.cpp', 'pre/core/editor_state.h', True),
    ('model_includes_post', 'model/model_data.h', 'post/core/post_model.h', True),
    ('model_includes_driver', 'model/model_data.cpp', 'driver/run/work_set.h', True),
    ('model_includes_library', 'model/file/model_file.cpp', 'library/files/file.h', False),
    ('post_includes_pre', 'post/core/result_loader.cpp', 'pre/core/model_data.h', True),
    ('post_window_includes_pre', 'post/frame/ui/post_app.cpp', 'pre/core/window/x.h', True),
    ('driver_includes_pre', 'driver/run/model_transfer.cpp', 'pre/core/model_store.h', True),
    ('driver_includes_model', 'driver/run/model_transfer.cpp', 'model/file/storage_access.h', False),
    ('library_includes_model', 'library/host/host.cpp', 'model/model_data.h', True),
    ('solver_includes_library', 'solver/run/run.cpp', 'library/host/host.h', True),
    ('headless_includes_window', 'pre/core/window/zoom_mode.cpp', 'pre/core/ui/sub_wnd.h', True),
    ('headless_test_includes_window', 'pre/mesh/mesh_test.cpp', 'library/ui/testing/x.h', True),
    ('window_includes_window', 'pre/geometry_editor/ui/draw_wnd.h', 'pre/core/ui/sub_wnd.h', False),
    ('pre_includes_driver_window', 'pre/frame/ui/pre_main_wnd.cpp', 'driver/ui/dlg.h', False),
    # The frame and the program wire an editor area through its install function only.
    ('program_makes_a_step_window', 'apps/pre/ui/main.cpp', 'pre/geometry_editor/ui/draw_wnd.h',
     True),
    ('program_installs_an_area', 'apps/pre/ui/main.cpp', 'pre/geometry_editor/ui/install.h', False),
    ('gallery_shows_an_area_dialog', 'apps/kxgallery/ui/main.cpp',
     'pre/mesh_export/ui/mesh_out_dlg.h', False),
    ('system_style_path', 'model/model_data.h', 'gtest/gtest.h', False),
    ('window_area_includes_other_windows', 'pre/mesh/ui/conf_wnd.cpp',
     'pre/load_editors/ui/condition_painter.h', True),
    ('window_header_includes_other_windows', 'pre/mesh/ui/cen_wnd.h',
     'pre/geometry_editor/ui/drag_bitmap.h', True),
    ('nested_window_folder', 'pre/geometry_editor/tools/ui/x.cpp', 'pre/dxf/ui/dlg.h', True),
    ('window_area_through_the_frame', 'pre/mesh/ui/cen_wnd.cpp', 'pre/core/ui/step_commands.h', False),
    # The frame ranks above the editor areas: they, and the step-window base, see only its
    # interface; the frame gets their step windows through their install functions, and the
    # fixtures that build it see every step window.
    ('window_area_includes_frame', 'pre/mesh/ui/cen_wnd.cpp', 'pre/frame/ui/pre_main_wnd.h', True),
    ('page_layout_includes_frame', 'pre/page_layout/ui/pre_page_layout.cpp',
     'pre/frame/ui/pre_main_wnd.h', True),
    ('step_window_base_includes_frame', 'pre/core/ui/sub_wnd.cpp', 'pre/frame/ui/pre_main_wnd.h',
     True),
    ('frame_makes_a_step_window', 'pre/frame/ui/pre_main_wnd.cpp',
     'pre/geometry_editor/ui/draw_wnd.h', True),
    ('frame_test_builds_step_windows', 'pre/frame/ui/pushed_screens_test.cpp',
     'pre/geometry_editor/ui/draw_wnd.h', False),
    ('window_fixture_assembles_frame', 'pre/geometry_editor/ui/testing/draw_window_fixture.h',
     'pre/frame/ui/pre_main_wnd.h', False),
    ('unranked_pre_window_area', 'pre/newpart/ui/x.cpp', 'pre/frame/ui/pre_main_wnd.h', True),
    ('window_area_includes_own_windows', 'pre/mesh/ui/cen_wnd.cpp', 'pre/mesh/ui/cen_wnd.h', False),
    ('window_area_includes_other_headless', 'pre/mesh/ui/msh_wnd.cpp',
     'pre/mesh_export/mesh_export.h', False),
    ('window_test_assembles_windows', 'pre/mesh/ui/step_windows_zoom_test.cpp',
     'pre/load_editors/ui/install.h', False),
    ('program_wires_a_dialog_itself', 'apps/pre/ui/main.cpp', 'pre/mesh_export/ui/mesh_out_dlg.h',
     True),
    # library/ by rank: the texts below the host interface, the errors above both.
    ('library_host_uses_strings', 'library/host/host.cpp', 'library/strings/string_table.h',
     False),
    ('library_strings_uses_host', 'library/strings/message_box.cpp', 'library/host/host.h', True),
    ('library_errors_use_message_boxes', 'library/errors/error.cpp', 'library/host/message_box.h',
     False),
    ('library_strings_use_errors', 'library/strings/text_format.cpp', 'library/errors/error.h',
     True),
    ('library_peers', 'library/text/number_format.cpp', 'library/settings/reg_profile.h', True),
    ('library_test_assembles', 'library/strings/string_table_test.cpp',
     'library/host/scripted_host.h', False),
    ('library_windows_not_ranked', 'library/ui/x.cpp', 'library/layout/ui/page_painter.h', False),
    ('unranked_library_folder', 'library/newpart/x.cpp', 'library/strings/string_table.h', True),
    # The sub-folders of model/ and the headless ones of pre/ by rank.
    ('model_file_uses_solver_input', 'model/file/model_file.h', 'model/solver_input/prefout.h',
     False),
    ('solver_input_uses_model_file', 'model/solver_input/prefout.cpp',
     'model/file/model_file_layout.h', True),
    ('model_top_uses_geometry', 'model/region_orientation.cpp', 'model/geometry/angles.h', True),
    ('geometry_uses_model_top', 'model/geometry/angles.h', 'model/model_data.h', False),
    ('model_top_uses_its_texts', 'model/model_data.cpp', 'model/resources/model_string_ids.h',
     False),
    ('loads_uses_solver_input', 'model/loads/load_ops.cpp', 'model/solver_input/prefout.h', True),
    ('model_test_assembles', 'model/loads/load_ops_test.cpp', 'model/file/example_models.h',
     False),
    ('model_tool_assembles', 'model/tools/pmxldump.cpp', 'model/file/model_dump.h', False, MAIN),
    ('model_tool_header_is_code', 'model/tools/dump_options.h', 'model/file/model_dump.h', True),
    # A tools/ folder of command-line programs assembles its area; pre's drawing tools are code.
    ('pre_program_tool_assembles', 'pre/mesh/tools/excavation_geometry.cpp',
     'pre/mesh_export/mesh_export.h', False, MAIN),
    ('pre_drawing_tool_is_code', 'pre/geometry_editor/tools/extend_tool.cpp',
     'pre/mesh/generat3.h', True),
    ('unranked_model_folder', 'model/newpart/x.cpp', 'model/model_data.h', True),
    ('pre_core_uses_mesh', 'pre/core/model_store.cpp', 'pre/mesh/generat3.h', True),
    ('pre_mesh_uses_core', 'pre/mesh/generat3.cpp', 'pre/core/geometry_ops/lookups.h', False),
    ('pre_editors_are_peers', 'pre/model_editors/region_edits.cpp', 'pre/mesh/generat3.h', True),
    # A harness inside a sub-folder is ranked with the code it exercises; one of the whole area
    # assembles it.
    ('pre_bench_beside_its_code', 'pre/mesh/bench/model_file_bench.cpp',
     'pre/core/geometry_ops/lookups.h', False),
    ('pre_bench_above_its_folder', 'pre/core/bench/model_file_bench.cpp', 'pre/mesh/generat3.h',
     True),
    ('pre_fuzz_beside_a_peer', 'pre/mesh_export/fuzz/format_text_fuzz.cpp', 'pre/mesh/generat3.h',
     True),
    ('area_fuzz_assembles', 'model/fuzz/old_file_fuzz.cpp', 'model/file/old_file_conversion.h',
     False),
    ('pre_headless_seen_from_any_window', 'pre/frame/ui/pre_main_wnd.cpp', 'pre/mesh/generat3.h', False),
    # post/ by rank, windows too: core, the result windows, the program's frame, the print page.
    ('post_core_uses_views', 'post/core/model_session.cpp', 'post/views/window_rules.h', True),
    ('post_core_window_uses_view_windows', 'post/core/ui/mdi_post_frame.h',
     'post/views/ui/post_document.h', True),
    ('post_view_window_uses_frame', 'post/views/ui/post_wnd.cpp', 'post/frame/ui/mdi_post_frame.h',
     True),
    ('post_frame_uses_view_windows', 'post/frame/ui/mdi_post_frame.h',
     'post/views/ui/post_document.h', False),
    ('post_frame_uses_print_page', 'post/frame/ui/mdi_post_frame.cpp',
     'post/print/ui/post_print_page.h', True),
    ('post_print_page_uses_frame', 'post/print/ui/post_print_page.cpp',
     'post/frame/ui/mdi_post_frame.h', False),
    ('post_view_window_test_assembles', 'post/views/ui/result_windows_test.cpp',
     'post/frame/ui/mdi_post_frame.h', False),
    ('unranked_post_folder', 'post/newpart/ui/x.cpp', 'post/core/post_model.h', True),
]


class IncludeDirection(unittest.TestCase):
    def test_cases(self):
        for name, path, target, refused, *body in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full))
                with open(full, 'w') as f:
                    f.write('// a file\n#include <vector>\n\n#include "%s"\n' % target)
                    f.write(''.join(body))
                found = check.violations(root)
                if refused:
                    self.assertEqual(len(found), 1, found)
                    self.assertTrue(found[0].startswith(path + ':4: '), found[0])
                else:
                    self.assertEqual(found, [])

    def test_build_folders_are_not_read(self):
        with tempfile.TemporaryDirectory() as root:
            full = os.path.join(root, 'build', 'release', 'model', 'x.cpp')
            os.makedirs(os.path.dirname(full))
            with open(full, 'w') as f:
                f.write('#include "pre/core/model_data.h"\n')
            self.assertEqual(check.violations(root), [])


if __name__ == '__main__':
    unittest.main()
