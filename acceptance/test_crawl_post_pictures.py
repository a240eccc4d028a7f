#!/usr/bin/python3
# Every menu item of Post's picture windows on the analysed excavation example: the deformation,
# principal stresses, contours and colour map.
import post_crawl

post_crawl.walk_example({"変形図", "主応力", "ｺﾝﾀｰ", "色分け"})
