#!/usr/bin/python3
# Every menu item of pre's step windows on the excavation's ground before meshing.
import kxaccept
import pre_crawl


def geometry(s):
    model = s.path("excavation_geometry.pmxl")
    kxaccept.run_tool("excavation_geometry", model)
    return (model,)


pre_crawl.walk("geometry", pre_crawl.STEPS, geometry)
