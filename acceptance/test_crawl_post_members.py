#!/usr/bin/python3
# Every menu item of Post's axis-line and values windows on the beam, contact and band models.
import post_crawl

post_crawl.walk_members()
