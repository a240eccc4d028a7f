#!/usr/bin/python3
# Every menu item of Post's section, axis-line, values and conditions windows on the analysed
# excavation example, then of the frame's menus.
import post_crawl

post_crawl.walk_example({"断面上", "軸線上", "値出力", "条件"},
                        bars=("編集", "ズーム", "設定", "ウィンドウ", "ヘルプ", "表示", "ファイル"))
