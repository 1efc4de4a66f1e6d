// The browser build of pusher-js, named explicitly so that the tests run the
// same code as the web view (the package's main entry is its Node build).
declare module "pusher-js/dist/web/pusher.js" {
  import Pusher from "pusher-js";
  export default Pusher;
}
