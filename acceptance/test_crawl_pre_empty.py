#!/usr/bin/python3
# Every menu item of pre on a new, empty model: its drawing window (the other step windows show
# nothing yet) with the frame's shared menus, and the page layout.
import pre_crawl

pre_crawl.walk("empty", pre_crawl.STEPS[:1])
