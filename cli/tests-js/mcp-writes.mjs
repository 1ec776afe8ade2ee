// Adds to-dos through `tf mcp` under the protocol's own TypeScript SDK
// client and prints, as one JSON line, what the client saw. Arguments: the
// tf program, its home, the server address and the list's title.
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const [tf, home, server, list] = process.argv.slice(2);
const transport = new StdioClientTransport({
  command: tf,
  args: ["mcp", "--server", server],
  env: { ...process.env, TF_CLI_HOME: home },
  stderr: "pipe",
});
let stderr = "";
transport.stderr?.on("data", (chunk) => { stderr += chunk; });

const client = new Client({ name: "tf-mcp-writes", version: "1.0.0" });
await client.connect(transport);
const call = (name, args) => client.callTool({ name, arguments: args });

const seen = {};
seen.added = await call("add_task", { list, titles: ["Buy bread", "Call mom tomorrow"] });
seen.literal = await call("add_task", { list, title: "Pay rent tomorrow", literal: true });
seen.tasks = await call("tasks", { list });
await client.close();
console.log(JSON.stringify({ seen, stderr }));
