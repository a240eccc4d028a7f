#!/usr/bin/python3
# Every menu item of pre's step windows on a meshed example.
import os

import pre_crawl

pre_crawl.walk("meshed", pre_crawl.STEPS,
               lambda s: (os.path.join(s.examples(), "square_mesh.pmxl"),))
