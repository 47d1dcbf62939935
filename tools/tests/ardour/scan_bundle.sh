# Sourced by the Ardour scripts: scan_bundle BUNDLE LINK LOG has Ardour's
# VST 3 scanner index the bundle as LINK (the bundle's link in the folder of
# VST3_PATH), its output in LOG; false when the scanner refuses it.
scan_bundle() {
  local bundle=$1 link=$2 log=$3 module
  # Ardour takes its scan of a module changed within the same second as
  # stale: a bundle linked a moment ago is scanned once it is older than that.
  module=$(find -L "$bundle/Contents" -name '*.so' -print -quit)
  while [ -n "$module" ] && [ $(($(date +%s) - $(stat -L -c %Y "$module"))) -lt 2 ]; do sleep 0.2; done
  # Ardour lists a VST 3 plug-in from its scan cache: the scanner writes it.
  if ! LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f "$link" >"$log" 2>&1; then
    cat "$log" >&2
    return 1
  fi
}
