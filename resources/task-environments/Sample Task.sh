#!/bin/sh
# A sample task environment: programs and scripts put into this folder appear in VELLO's
# Task Environments menu. This one only says hello.
text="This is a sample task environment. Put your data collection programs into the folder \"Task Environments\" beside VELLO."
if command -v zenity >/dev/null 2>&1; then
  zenity --info --title="Sample Task" --text="$text"
elif command -v xmessage >/dev/null 2>&1; then
  xmessage -center "$text"
else
  echo "$text"
fi
