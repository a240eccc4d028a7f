// vertex_model MODEL: writes four horizontal segments 40 long, without regions, for a region
// picked by its vertices: along the bottom (0, 0)-(40, 0) with a second segment lying on it from
// (10, 0) to (20, 0), across the middle at y = 10 and along the top at y = 20.
#include "acceptance/fixture_file.h"
#include "model/geometry/testing/geometry_builders.h"

#include <iostream>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: vertex_model MODEL\n";
        return 2;
    }
    namespace t = kx::model::testing;
    kx::model::ModelData st;
    st.StoreReset();
    t::Line(st, t::point(st, 0, 0), t::point(st, 40, 0));
    t::Line(st, t::point(st, 10, 0), t::point(st, 20, 0));
    t::Line(st, t::point(st, 0, 10), t::point(st, 40, 10));
    t::Line(st, t::point(st, 0, 20), t::point(st, 40, 20));
    return writeFixture(st, argv[1]);
}
